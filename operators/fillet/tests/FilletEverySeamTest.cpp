// Every edge two faces of a fillet's result share, measured as a reader of
// the body takes it: both faces at one parameter of the edge, on the
// result converted to OpenCASCADE (each face's surface at its own curve on
// it), 400 samples an edge refined round the largest. Over box corners of
// two edges (upright and leaning both ways, both continuities), the top
// edges round a sharp corner, corners of three edges built in two runs,
// posts on floors split into panels and crossing pipes with their seams
// turned, run as the fillet feature sets the operator up: each result is
// one body whose fillet's own seams (strips, strips cut across, corners)
// meet within the approximation tolerance at one parameter, and so do its
// seams with the supports and the supports' own edges, every shared edge's
// faces lying within it of each other where they are widest apart at one
// parameter, the body valid (BRepCheck_Analyzer); or the run is refused
// saying why, with both supports as they were. The same measure on our own
// body (each trim at the same fraction of its domain) is printed beside.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/fillets/tests/FilletPeer.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletLeaningBox.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/fillet/tests/FilletTiltedBranchAxes.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/KrxGoldenSection.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"

// A namespace of its own: the folder's tests are built joined.
namespace every_seam {
namespace {

using fillet_feature::ErrorsSaid;

using Holder = HevKrTopFilletOperator::ObjectHolder;
using fillet_feature::FeatureRun;
using fillet_feature::SideOf;
using fillet_figures::Figures;
using fillet_figures::AreaWhere;
using fillet_figures::FiguresOf;

// The run as the feature sets it up, at the given approximation tolerance.
FeatureRun RunAt(const Holder& first, const Holder& second, int sign1, int sign2, double radius, int continuity,
                 double tolerance) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(radius, sign1, sign2, continuity, tolerance));
    driver.withPick = false;
    FeatureRun run;
    run.op = HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    driver.SetUp(*run.op, first, second, Holder(), true);
    run.ran = run.op->Run(run.trimmed);
    return run;
}

using OnSupport = std::function<bool(const gp_Pnt&)>;

// Of the fillet's own seams (both faces off the supports), the widest at
// one parameter of its edge; of every shared edge, how far the first
// face's point lies from the other face where the edge's faces are
// widest apart at one parameter.
struct Seam {
    double apart = 0.0;  // the fillet's own seams, faces at one parameter
    gp_Pnt where;
    int edges = 0, own = 0;
    double contactApart = 0.0;  // the seams with a support, at one parameter
    double gap = 0.0;           // the largest distance to the other face
};

// The face's surface at the middle of the face's parameter box: on a
// support's surface for every face cut from one.
gp_Pnt MiddleOf(const TopoDS_Face& face) {
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    return BRepAdaptor_Surface(face).Value(0.5 * (u0 + u1), 0.5 * (v0 + v1));
}

// The reader's measure on the converted body.
Seam WidestSeamOfShape(const TopoDS_Shape& shape, const OnSupport& onSupport) {
    Seam seam;
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (f0.IsSame(f1)) return;  // a closed face's own seam
        ++seam.edges;
        const bool own = !onSupport(MiddleOf(f0)) && !onSupport(MiddleOf(f1));
        seam.own += own ? 1 : 0;
        const BRepAdaptor_Surface s0(f0), s1(f1);
        const BRepAdaptor_Curve2d c0(edge, f0), c1(edge, f1);
        const auto negated = [&](double t) {
            const gp_Pnt2d a = c0.Value(t), b = c1.Value(t);
            return -s0.Value(a.X(), a.Y()).Distance(s1.Value(b.X(), b.Y()));
        };
        const double t0 = c0.FirstParameter(), t1 = c0.LastParameter();
        double at = t0;
        const double found = -KrxGoldenSection::ScannedMinimum(negated, t0, t1, 400, 60, &at);
        const gp_Pnt2d a = c0.Value(at);
        BRepExtrema_DistShapeShape nearest(BRepBuilderAPI_MakeVertex(s0.Value(a.X(), a.Y())).Vertex(), f1);
        seam.gap = std::max(seam.gap, nearest.IsDone() ? nearest.Value() : HUGE_VAL);
        if (!own) {
            seam.contactApart = std::max(seam.contactApart, found);
        } else if (found > seam.apart) {
            seam.apart = found;
            seam.where = BRepAdaptor_Curve(edge).Value(at);
        }
    });
    return seam;
}

// The same on our own body: each trim of an edge taken at the same
// fraction of its domain (reversed where it runs against the edge).
Seam WidestSeamOfBrep(const Holder& object) {
    Seam seam;
    const HevKrRefPtr<HevKrTopBody> body(object);
    const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
    const ON_Brep* brep = impl != nullptr ? impl->GetBrep().object : nullptr;
    if (brep == nullptr) return seam;
    for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
        const ON_BrepEdge& edge = brep->m_E[ei];
        if (edge.m_ti.Count() != 2) continue;
        const ON_BrepTrim &A = brep->m_T[edge.m_ti[0]], &B = brep->m_T[edge.m_ti[1]];
        if (A.m_li >= 0 && A.m_li < brep->m_L.Count() && B.m_li >= 0 && B.m_li < brep->m_L.Count() &&
            brep->m_L[A.m_li].m_fi == brep->m_L[B.m_li].m_fi) {
            continue;
        }
        const ON_Surface *sa = A.SurfaceOf(), *sb = B.SurfaceOf();
        if (sa == nullptr || sb == nullptr) continue;
        ++seam.edges;
        const ON_Interval da = A.Domain(), db = B.Domain(), ed = edge.Domain();
        const auto negated = [&](double s) {
            const ON_3dPoint ua = A.PointAt(da.ParameterAt(A.m_bRev3d ? 1.0 - s : s));
            const ON_3dPoint ub = B.PointAt(db.ParameterAt(B.m_bRev3d ? 1.0 - s : s));
            return -sa->PointAt(ua.x, ua.y).DistanceTo(sb->PointAt(ub.x, ub.y));
        };
        double at = 0.0;
        const double found = -KrxGoldenSection::ScannedMinimum(negated, 0.0, 1.0, 400, 60, &at);
        if (found > seam.apart) {
            seam.apart = found;
            const ON_3dPoint p = edge.PointAt(ed.ParameterAt(at));
            seam.where = gp_Pnt(p.x, p.y, p.z);
        }
    }
    return seam;
}

// Of the fillet's own seams, how far each face's boundary along them (its
// own curve on the face, 200 points) lies from the plane through `origin`
// normal to `normal` at most.
double OwnSeamsOffPlane(const TopoDS_Shape& shape, const OnSupport& onSupport, const gp_Pnt& origin,
                        const gp_Dir& normal) {
    double largest = 0.0;
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (f0.IsSame(f1) || onSupport(MiddleOf(f0)) || onSupport(MiddleOf(f1))) return;
        for (const TopoDS_Face& face : {f0, f1}) {
            const BRepAdaptor_Surface surface(face);
            const BRepAdaptor_Curve2d curve(edge, face);
            for (int i = 0; i <= 200; ++i) {
                const gp_Pnt2d uv = curve.Value(curve.FirstParameter() +
                                                (curve.LastParameter() - curve.FirstParameter()) * i / 200.0);
                const gp_Pnt p = surface.Value(uv.X(), uv.Y());
                largest = std::max(largest, std::fabs(gp_Vec(origin, p).Dot(gp_Vec(normal))));
            }
        }
    });
    return largest;
}

// A refused run: it says why, hands nothing out and leaves both supports
// as they were.
void ExpectRefusedLeavingSupports(const FeatureRun& run, const std::string& said, const Holder& first,
                                  const Figures& firstBefore, const Holder& second, const Figures& secondBefore) {
    EXPECT_FALSE(said.empty()) << "a refusal says why";
    EXPECT_EQ(run.trimmed, 0);
    EXPECT_FALSE(run.op->filletResult);
    EXPECT_FALSE(run.op->support1Trimmed);
    EXPECT_FALSE(run.op->support2Trimmed);
    EXPECT_EQ(FiguresOf(first).areas, firstBefore.areas);
    EXPECT_EQ(FiguresOf(second).areas, secondBefore.areas);
}

// One case: built with both supports trimmed, every seam of the fillet's
// own faces within the tolerance at one parameter of its edge and every
// shared edge's faces meeting within it where they are widest apart at one
// parameter (beyond what the supports leave open themselves, `inputGap`);
// or refused with a message (`refusal` where it is known to part) and both
// supports as they were.
// A member `mayRefuse` may also be refused (a corner no patch is found for
// yet), with its reason and both supports as they were. The shape built,
// null where none is.
TopoDS_Shape ExpectSeamsClosedOrRefused(const char* name, const Holder& first, const Holder& second,
                                        const FeatureRun& run, const Figures& firstBefore, const Figures& secondBefore,
                                        double tolerance, const OnSupport& onSupport, double inputGap = 0.0,
                                        const char* refusal = nullptr, bool mayRefuse = false) {
    SCOPED_TRACE(name);
    const std::string said = ErrorsSaid();
    // A case whose seams meet is built; one known to part, refused so.
    if (mayRefuse) {
        EXPECT_TRUE(run.ran || said.find("FilletSeamApart") == std::string::npos) << said;
    } else if (refusal == nullptr) {
        EXPECT_TRUE(run.ran) << "refused: " << said;
    } else {
        EXPECT_FALSE(run.ran);
        EXPECT_NE(said.find(refusal), std::string::npos) << said;
    }
    if (!run.ran) {
        std::printf("%-34s refused (%s)\n", name, said.c_str());
        ExpectRefusedLeavingSupports(run, said, first, firstBefore, second, secondBefore);
        return TopoDS_Shape();
    }
    std::string why;
    const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
    EXPECT_FALSE(shape.IsNull()) << "the body does not convert: " << why << "; ours "
                                 << WidestSeamOfBrep(run.op->filletResult).apart;
    if (shape.IsNull()) return shape;
    const Seam reader = WidestSeamOfShape(shape, onSupport), ours = WidestSeamOfBrep(run.op->filletResult);
    std::printf("%-34s built, trimmed %d; %d edges, %d the fillet's own, widest %.2e at (%.3f, %.3f, %.3f); with the "
                "supports %.2e, faces apart %.1e; ours %.2e\n",
                name, run.trimmed, reader.edges, reader.own, reader.apart, reader.where.X(), reader.where.Y(),
                reader.where.Z(), reader.contactApart, reader.gap, ours.apart);
    EXPECT_EQ(run.trimmed, 3);
    EXPECT_LT(reader.apart, tolerance) << "the fillet's faces apart at " << reader.where.X() << ", "
                                       << reader.where.Y() << ", " << reader.where.Z();
    EXPECT_LT(reader.gap, tolerance + inputGap);
    // Along the contacts and the supports' cut edges too, the two faces at
    // one parameter of their edge.
    EXPECT_LT(reader.contactApart, tolerance + inputGap) << "a face and a support part along their common edge";
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    return shape;
}

using fillet_leaning::Box;
using fillet_leaning::LeaningBox;

class FilletEverySeam : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

}  // namespace

// Box corners of two edges: upright, leaning over the foot and back by 8
// degrees, at both continuities, at the feature's tolerance 0.01 and the
// dialog's finer 0.001.
TEST_F(FilletEverySeam, BoxCornersOfTwoEdges) {
    const struct {
        double lean, r;
        int continuity;
        double tolerance;
        const char* refusal;
    } cases[] = {
        {0, 5, 1, 0.01, nullptr},  {0, 2, 1, 0.01, nullptr}, {8, 5, 1, 0.01, nullptr},
        {-8, 5, 1, 0.01, nullptr}, {8, 5, 2, 0.01, nullptr}, {-8, 5, 2, 0.01, nullptr},
        {0, 5, 2, 0.01, nullptr},  {-8, 5, 2, 0.001, nullptr}, {0, 5, 2, 0.001, nullptr},
        // Curvature-continuous over the foot at the dialog's tolerance: the
        // patch against the cut strip 2e-3 apart at one parameter, though
        // each face's point lay on the other.
        {8, 5, 2, 0.001, nullptr},
    };
    for (const auto& c : cases) {
        char name[96];
        std::snprintf(name, sizeof name, "lean %+.0f, r %.0f, continuity %d, tol %g", c.lean, c.r, c.continuity,
                      c.tolerance);
        const Box box = LeaningBox(c.lean);
        const Figures plateBefore = FiguresOf(box.plate), sidesBefore = FiguresOf(box.sides);
        const FeatureRun run = RunAt(box.plate, box.sides, SideOf(box.plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1)),
                                     SideOf(box.sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0)), c.r,
                                     c.continuity, c.tolerance);
        const double t = std::tan(c.lean * M_PI / 180.0);
        const OnSupport onSupport = [t](const gp_Pnt& p) {
            return std::fabs(p.Z()) < 1e-6 || std::fabs(p.Y()) < 1e-6 || std::fabs(p.X() - t * p.Z()) < 1e-6;
        };
        ExpectSeamsClosedOrRefused(name, box.plate, box.sides, run, plateBefore, sidesBefore, c.tolerance, onSupport,
                                   0.0, c.refusal);
    }
}

// One leaning box corner: built with its seams closed, or (`mayRefuse`)
// refused saying why, never for seams apart.
void ExpectLeaningCorner(double lean, double r, int continuity, double tolerance, bool mayRefuse) {
    char name[96];
    std::snprintf(name, sizeof name, "lean %+.0f, r %.0f, continuity %d, tol %g", lean, r, continuity, tolerance);
    const Box box = LeaningBox(lean);
    const Figures plateBefore = FiguresOf(box.plate), sidesBefore = FiguresOf(box.sides);
    const FeatureRun run = RunAt(box.plate, box.sides, SideOf(box.plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1)),
                                 SideOf(box.sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0)), r, continuity,
                                 tolerance);
    const double t = std::tan(lean * M_PI / 180.0);
    const OnSupport onSupport = [t](const gp_Pnt& p) {
        return std::fabs(p.Z()) < 1e-6 || std::fabs(p.Y()) < 1e-6 || std::fabs(p.X() - t * p.Z()) < 1e-6;
    };
    ExpectSeamsClosedOrRefused(name, box.plate, box.sides, run, plateBefore, sidesBefore, tolerance, onSupport, 0.0,
                               nullptr, mayRefuse);
}

// Box corners leaning over the foot and back by 4 to 12 degrees at
// curvature continuity, at the dialog's tolerance (r 3) and the feature's
// (r 5). Leaning back a few degrees no patch may be found yet: refused
// then, saying why.
TEST_F(FilletEverySeam, CurvatureContinuousBoxCornersAtEveryLean) {
    for (const double lean : {4.0, -4.0, 6.0, -6.0, 10.0, -10.0, 12.0, -12.0}) {
        ExpectLeaningCorner(lean, 3.0, 2, 0.001, lean < 0.0 && lean > -7.0);
    }
    for (const double lean : {12.0, -12.0}) ExpectLeaningCorner(lean, 5.0, 2, 0.01, false);
}

// The same leans at tangent continuity (r 5, r 3; the result is the same at
// either tolerance).
TEST_F(FilletEverySeam, TangentContinuousBoxCornersAtEveryLean) {
    for (const double lean : {4.0, -4.0, 12.0, -12.0}) ExpectLeaningCorner(lean, 5.0, 1, 0.001, false);
    for (const double lean : {6.0, -10.0}) ExpectLeaningCorner(lean, 3.0, 1, 0.01, false);
}

// The top edges round the sharp corner of the box [0, 40]^3 at radii 1 to
// 6, both continuities, both tolerances: the two strips cross along the
// sides' upright edge and are cut there, each face's boundary on the
// crossing.
TEST_F(FilletEverySeam, TopEdgesRoundASharpCornerAtEveryRadius) {
    for (const double r : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) {
        for (const int continuity : {1, 2}) {
            for (const double tolerance : {0.01, 0.001}) {
                char name[96];
                std::snprintf(name, sizeof name, "top r %.0f, continuity %d, tol %g", r, continuity, tolerance);
                const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
                const double topOrigin[3] = {0, 0, 40}, yOrigin[3] = {0, 40, 0}, xOrigin[3] = {40, 0, 0};
                const Holder top(UtilityTest::SurfaceBody(fillet_test::MakePlane(topOrigin, ux, uy, 0, 40, 0, 40)));
                const Holder sides(fillet_pairs::JoinedFaces({fillet_test::MakePlane(yOrigin, uz, ux, 0, 40, 0, 40),
                                                              fillet_test::MakePlane(xOrigin, uy, uz, 0, 40, 0, 40)}));
                const Figures topBefore = FiguresOf(top), sidesBefore = FiguresOf(sides);
                const FeatureRun run = RunAt(top, sides, SideOf(top, Krx3DPoint(20, 20, 40), Krx3DVector(0, 0, -1)),
                                             SideOf(sides, Krx3DPoint(20, 40, 20), Krx3DVector(0, -1, 0)), r,
                                             continuity, tolerance);
                const OnSupport onSupport = [](const gp_Pnt& p) {
                    return std::fabs(p.Z() - 40.0) < 1e-6 || std::fabs(p.X() - 40.0) < 1e-6 ||
                           std::fabs(p.Y() - 40.0) < 1e-6;
                };
                ExpectSeamsClosedOrRefused(name, top, sides, run, topBefore, sidesBefore, tolerance, onSupport);
                // The box and both strips are symmetric about the plane
                // x = y: so is their crossing, and each face's boundary
                // along it lies in that plane.
                if (!run.ran) continue;
                const Figures after = FiguresOf(run.op->filletResult);
                ASSERT_TRUE(after.converted) << name;
                EXPECT_TRUE(after.valid) << name;
                EXPECT_EQ(after.shells, 1) << name;
                EXPECT_LT(OwnSeamsOffPlane(after.shape, onSupport, gp_Pnt(40, 40, 0), gp_Dir(1, -1, 0)), tolerance)
                    << name;
                // At tangent continuity each strip is a quarter cylinder cut
                // by the plane x = y: r ((40 - r) pi / 2 + r) apiece.
                if (continuity == 1) {
                    const double fillet = AreaWhere(after, [&](const gp_Pnt& p) { return !onSupport(p); });
                    EXPECT_NEAR(fillet, 2.0 * r * ((40.0 - r) * M_PI / 2.0 + r), 1e-3 * fillet) << name;
                }
            }
        }
    }
}

// The run with one face of the fillet moved off its seam before the run
// completes: the face owning a trim along no iso-line of its surface on an
// edge shared with another face (a strip cut across against its corner
// patch), its surface moved by `shift`. Where it was moved is kept.
class MovedFaceRun : public HevKrTopFilletOperator310 {
public:
    explicit MovedFaceRun(const ON_3dVector& by) : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()), shift(by) {}
    bool CompleteResult(RunLists& lists, int& trimStatus) override {
        const HevKrRefPtr<HevKrTopBody> body(filletResult);
        const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
        ON_Brep* brep = impl != nullptr ? impl->GetBrep().object : nullptr;
        for (int ei = 0; brep != nullptr && ei < brep->m_E.Count() && !moved; ++ei) {
            const ON_BrepEdge& edge = brep->m_E[ei];
            if (edge.m_ti.Count() != 2) continue;
            for (int i = 0; i < 2 && !moved; ++i) {
                const ON_BrepTrim& trim = brep->m_T[edge.m_ti[i]];
                const ON_Interval td = trim.Domain();
                const ON_3dPoint a = trim.PointAtStart(), m = trim.PointAt(td.ParameterAt(0.5));
                if (std::fabs(m.x - a.x) < 1e-6 || std::fabs(m.y - a.y) < 1e-6) continue;
                const int fi = brep->m_L[trim.m_li].m_fi, si = brep->m_F[fi].m_si;
                moved = brep->m_S[si]->Transform(ON_Xform::TranslationTransformation(shift));
                at = edge.PointAt(edge.Domain().ParameterAt(0.5));
            }
        }
        return HevKrTopFilletOperator310::CompleteResult(lists, trimStatus);
    }
    ON_3dVector shift;
    bool moved = false;
    ON_3dPoint at;
};

// A fillet one of whose faces parts from its neighbour beyond the
// tolerance along an edge cut across a strip is refused, naming the place
// ("FilletSeamApart"), nothing handed out and the supports as they were:
// the leaning box corner at curvature continuity, its patch against the cut
// strip, the cut strip moved up by three times the tolerance.
TEST_F(FilletEverySeam, AFaceApartFromItsNeighbourAcrossACutIsRefusedSayingWhere) {
    for (const double tolerance : {0.01, 0.001}) {
        SCOPED_TRACE(tolerance);
        const Box box = LeaningBox(8.0);
        const Figures plateBefore = FiguresOf(box.plate), sidesBefore = FiguresOf(box.sides);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(
            5.0, SideOf(box.plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1)),
            SideOf(box.sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0)), 2, tolerance));
        driver.withPick = false;
        const HevKrRefPtr<MovedFaceRun> op = HevKrMakeRef<MovedFaceRun>(ON_3dVector(0, 0, 3.0 * tolerance));
        driver.SetUp(*op, box.plate, box.sides, Holder(), true);
        int trimmed = -1;
        const bool ran = op->Run(trimmed);
        ASSERT_TRUE(op->moved) << "no face cut across";
        EXPECT_FALSE(ran);
        EXPECT_EQ(trimmed, 0);
        EXPECT_FALSE(op->filletResult);
        EXPECT_FALSE(op->support1Trimmed);
        EXPECT_FALSE(op->support2Trimmed);
        EXPECT_EQ(FiguresOf(box.plate).areas, plateBefore.areas);
        EXPECT_EQ(FiguresOf(box.sides).areas, sidesBefore.areas);
        // The message names a point of the seam moved apart.
        std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
        HevKrErrorMsgHandler::Instance()->CollectMessages(HevKrMessageError, messages);
        bool named = false;
        for (const auto& m : messages) {
            if (m->GetId() == nullptr || std::string(m->GetId()) != "FilletSeamApart") continue;
            ASSERT_EQ(m->GetArgumentCount(), 1);
            double x = 0, y = 0, z = 0;
            const std::string text = ToUtf8StdString(m->GetArgumentList()[0]);
            ASSERT_EQ(std::sscanf(text.c_str(), "(%lf, %lf, %lf)", &x, &y, &z), 3) << text;
            // Within the corner: no farther from the moved edge's middle than
            // the corner is wide.
            named = ON_3dPoint(x, y, z).DistanceTo(op->at) < 4.0 * 5.0;
        }
        EXPECT_TRUE(named) << ErrorsSaid();
    }
}

// The convex corner of the box [0, 40]^3 in two runs: the upright edge at
// ru, then the top against that result at rt; the second run's seams run
// along cuts across its strips where the upright fillet meets the sides.
TEST_F(FilletEverySeam, ThreeEdgesInTwoRuns) {
    const std::array<double, 2> pairs[] = {{2, 6}, {4, 4}, {6, 2}};
    for (const double tolerance : {0.01, 0.001}) {
        for (const auto& [ru, rt] : pairs) {
            char name[96];
            std::snprintf(name, sizeof name, "upright %.0f, top %.0f, tol %g", ru, rt, tolerance);
            const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
            const double topOrigin[3] = {0, 0, 40}, yOrigin[3] = {0, 40, 0}, xOrigin[3] = {40, 0, 0};
            const Holder top(UtilityTest::SurfaceBody(fillet_test::MakePlane(topOrigin, ux, uy, 0, 40, 0, 40)));
            const Holder sideY(UtilityTest::SurfaceBody(fillet_test::MakePlane(yOrigin, uz, ux, 0, 40, 0, 40)));
            const Holder sideX(UtilityTest::SurfaceBody(fillet_test::MakePlane(xOrigin, uy, uz, 0, 40, 0, 40)));
            const FeatureRun upright =
                RunAt(sideX, sideY, SideOf(sideX, Krx3DPoint(40, 20, 20), Krx3DVector(-1, 0, 0)),
                      SideOf(sideY, Krx3DPoint(20, 40, 20), Krx3DVector(0, -1, 0)), ru, 1, tolerance);
            ASSERT_TRUE(upright.ran) << name << ": " << ErrorsSaid();
            const Holder sides = upright.op->filletResult;
            const Figures topBefore = FiguresOf(top), sidesBefore = FiguresOf(sides);
            const FeatureRun run = RunAt(top, sides, SideOf(top, Krx3DPoint(20, 20, 40), Krx3DVector(0, 0, -1)),
                                         SideOf(sides, Krx3DPoint(40, 12, 20), Krx3DVector(-1, 0, 0)), rt, 1,
                                         tolerance);
            // The top, the sides and the upright fillet (its axis at
            // x = y = 40 - ru) are the second run's supports.
            const double c = 40.0 - ru;
            const OnSupport onSupport = [c, r = ru](const gp_Pnt& p) {
                return std::fabs(p.Z() - 40.0) < 1e-6 || std::fabs(p.X() - 40.0) < 1e-6 ||
                       std::fabs(p.Y() - 40.0) < 1e-6 || std::fabs(std::hypot(p.X() - c, p.Y() - c) - r) < 1e-6;
            };
            ExpectSeamsClosedOrRefused(name, top, sides, run, topBefore, sidesBefore, tolerance, onSupport);
        }
    }
}

// The top of the box [0, 40]^3 against its two sides joined along their
// sharp upright edge: the two top edges round the corner in one run.
TEST_F(FilletEverySeam, TopEdgesRoundASharpCorner) {
    const struct {
        double r;
        int continuity;
        double tolerance;
        const char* refusal;
    } cases[] = {
        {5, 2, 0.01, nullptr}, {4, 2, 0.01, nullptr}, {4, 1, 0.01, nullptr}, {2, 2, 0.01, nullptr},
        {8, 2, 0.01, nullptr}, {5, 2, 0.001, nullptr}, {8, 2, 0.001, nullptr},
        // At the dialog's tolerance: the strips' mitre along the sides' sharp
        // edge parted by 2-3 thousandths where both are taken at one
        // parameter, each cut fitted on its own strip.
        {4, 2, 0.001, nullptr}, {4, 1, 0.001, nullptr}, {2, 2, 0.001, nullptr},
    };
    for (const auto& c : cases) {
        char name[96];
        std::snprintf(name, sizeof name, "top r %.0f, continuity %d, tol %g", c.r, c.continuity, c.tolerance);
        const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
        const double topOrigin[3] = {0, 0, 40}, yOrigin[3] = {0, 40, 0}, xOrigin[3] = {40, 0, 0};
        const Holder top(UtilityTest::SurfaceBody(fillet_test::MakePlane(topOrigin, ux, uy, 0, 40, 0, 40)));
        const Holder sides(fillet_pairs::JoinedFaces(
            {fillet_test::MakePlane(yOrigin, uz, ux, 0, 40, 0, 40), fillet_test::MakePlane(xOrigin, uy, uz, 0, 40, 0, 40)}));
        const Figures topBefore = FiguresOf(top), sidesBefore = FiguresOf(sides);
        const FeatureRun run = RunAt(top, sides, SideOf(top, Krx3DPoint(20, 20, 40), Krx3DVector(0, 0, -1)),
                                     SideOf(sides, Krx3DPoint(20, 40, 20), Krx3DVector(0, -1, 0)), c.r, c.continuity,
                                     c.tolerance);
        const OnSupport onSupport = [](const gp_Pnt& p) {
            return std::fabs(p.Z() - 40.0) < 1e-6 || std::fabs(p.X() - 40.0) < 1e-6 || std::fabs(p.Y() - 40.0) < 1e-6;
        };
        ExpectSeamsClosedOrRefused(name, top, sides, run, topBefore, sidesBefore, c.tolerance, onSupport, 0.0,
                                   c.refusal);
    }
}

// A post of radius 8 on floors split into panels: through the post's axis
// across either direction, off it, in three, across both directions, inside
// the fillet's footprint (between the circles of radius 8 and 8 + r) and
// just outside it, at radii 1 to 4; and two panels 0.05 apart (the fillet
// bridges the slit, whose sides stay half its width from the fillet's
// contact: the supports' own opening). Each result is one valid body whose
// faces meet at one parameter of every edge, the floor, the post and the
// fillet in closed form (floor 60^2 - pi (8 + r)^2, post 2 pi 8 (30 - r),
// the quarter torus 2 pi r (pi (8 + r) / 2 - r)) within 0.1 %, the free
// boundary the floor's outline and the post's top (240 + 16 pi) within
// 1e-3 relative.
TEST_F(FilletEverySeam, PostsOnSplitFloors) {
    const double g = 0.05;
    struct Floor {
        const char* name;
        std::vector<double> xs, ys;  // the splits across x and across y
        double r;
        double slit;                 // the width the panels leave open between them
    };
    const Floor cases[] = {
        {"split at x = 0", {0}, {}, 2, 0},
        {"split at y = 0", {}, {0}, 2, 0},
        {"split at x = 3", {3}, {}, 2, 0},
        {"in three at x = -4, 5", {-4, 5}, {}, 2, 0},
        {"split at x = 9.5", {9.5}, {}, 2, 0},
        {"split at x = 9, r 2", {9}, {}, 2, 0},
        {"split at x = 7, r 1", {7}, {}, 1, 0},
        {"split at x = 8.5, r 1", {8.5}, {}, 1, 0},
        {"split at x = 0.5, r 3", {0.5}, {}, 3, 0},
        {"split at x = 10.5, r 3", {10.5}, {}, 3, 0},
        {"split at x = 11, r 4", {11}, {}, 4, 0},
        {"split at x = 12.5, r 4", {12.5}, {}, 4, 0},
        {"split at y = 2.5, r 1", {}, {2.5}, 1, 0},
        {"split at y = 1.5, r 4", {}, {1.5}, 4, 0},
        {"split at y = -9.5, r 2", {}, {-9.5}, 2, 0},
        {"split at x = 6, y = -4.2, r 2", {6}, {-4.2}, 2, 0},
        {"split at x = 0, y = 0, r 3", {0}, {0}, 3, 0},
        {"split at x = 10, y = -7, r 4", {10}, {-7}, 4, 0},
        {"split at x = -9.5, y = 9.5, r 2", {-9.5}, {9.5}, 2, 0},
        {"panels 0.05 apart", {}, {}, 2, g},
    };
    const Holder post(UtilityTest::SurfaceBody(fillet_pairs::PostSurface(8.0, 30.0)));
    for (const Floor& c : cases) {
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> panels;
        const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0};
        std::vector<double> xs = c.xs, ys = c.ys;
        xs.insert(xs.begin(), -30.0), xs.push_back(30.0);
        ys.insert(ys.begin(), -30.0), ys.push_back(30.0);
        if (c.slit > 0.0) xs = {-30.0, -c.slit / 2.0, c.slit / 2.0, 30.0};
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            if (c.slit > 0.0 && i == 1) continue;  // the slit
            for (size_t j = 0; j + 1 < ys.size(); ++j) {
                const double o[3] = {xs[i], ys[j], 0};
                panels.push_back(fillet_test::MakePlane(o, ux, uy, 0, xs[i + 1] - xs[i], 0, ys[j + 1] - ys[j]));
            }
        }
        const Holder floor(fillet_pairs::JoinedFaces(panels));
        ASSERT_TRUE(floor) << c.name;
        const Figures floorBefore = FiguresOf(floor), postBefore = FiguresOf(post);
        const FeatureRun run = RunAt(floor, post, SideOf(floor, Krx3DPoint(20, 20, 0), Krx3DVector(0, 0, 1)),
                                     SideOf(post, Krx3DPoint(8, 0, 15), Krx3DVector(1, 0, 0)), c.r, 1, 0.01);
        const OnSupport onSupport = [](const gp_Pnt& p) {
            return std::fabs(p.Z()) < 1e-6 || std::fabs(std::hypot(p.X(), p.Y()) - 8.0) < 1e-5;
        };
        char name[96];
        std::snprintf(name, sizeof name, "floor %s, r %g", c.name, c.r);
        const TopoDS_Shape shape =
            ExpectSeamsClosedOrRefused(name, floor, post, run, floorBefore, postBefore, 0.01, onSupport, c.slit / 2.0);
        if (shape.IsNull() || c.slit > 0.0) continue;
        SCOPED_TRACE(name);
        const Figures f = fillet_figures::FiguresOfShape(shape);
        EXPECT_EQ(f.shells, 1);
        const double R = 8.0 + c.r;
        const double floorArea = 3600.0 - M_PI * R * R, postArea = 2.0 * M_PI * 8.0 * (30.0 - c.r);
        const double filletArea = 2.0 * M_PI * c.r * (M_PI * R / 2.0 - c.r);
        const auto onFloor = [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; };
        const auto onPost = [](const gp_Pnt& p) { return std::fabs(std::hypot(p.X(), p.Y()) - 8.0) < 1e-5; };
        const auto onFillet = [&](const gp_Pnt& p) { return !onFloor(p) && !onPost(p); };
        EXPECT_NEAR(fillet_figures::AreaWhere(f, onFloor), floorArea, 1e-3 * floorArea);
        EXPECT_NEAR(fillet_figures::AreaWhere(f, onPost), postArea, 1e-3 * postArea);
        EXPECT_NEAR(fillet_figures::AreaWhere(f, onFillet), filletArea, 1e-3 * filletArea);
        EXPECT_NEAR(f.freeBoundary, 240.0 + 16.0 * M_PI, 1e-3 * (240.0 + 16.0 * M_PI));
    }
}

namespace {

struct Pipes {
    double rb, y, r;
    int continuity;
    double mainSeam, branchSeam;
};

// A case's name in the tables' printouts and traces.
std::string PipesName(const Pipes& c, double tolerance) {
    char name[128];
    std::snprintf(name, sizeof name, "branch %g at y %g, r %g, c%d, seams %g/%g, tol %g", c.rb, c.y, c.r,
                  c.continuity, c.mainSeam, c.branchSeam, tolerance);
    return name;
}

// One case of crossing pipes: one valid body whose faces meet at one
// parameter of every edge, with the free boundary of the whole ring (both
// main ends and the branch's top circle, 2 (2 pi 10) + 2 pi rb), or
// refused with the pipes as they were.
// With `mayRefuse`, a refusal (saying why, the pipes as they were) is
// taken too.
// The two pipes of a case, each one closed face, normals outwards: the
// main pipe's seam turned by `mainSeam` from its top line, the branch's by
// `branchSeam` from +x.
struct PipePair {
    Holder main, branch;
};

PipePair PipesOf(const Pipes& c) {
    const double a = c.mainSeam * M_PI / 180.0, b = c.branchSeam * M_PI / 180.0;
    const Krx3DVector x(1, 0, 0), z(0, 0, 1);
    const Krx3DVector mainFirst(0, -std::sin(a), std::cos(a)), mainSecond(0, -std::cos(a), -std::sin(a));
    const Krx3DVector branchFirst(std::cos(b), std::sin(b), 0), branchSecond(-std::sin(b), std::cos(b), 0);
    return {Holder(UtilityTest::SurfaceBody(
                fillet_pairs::WholeCylinder(Krx3DPoint(0, 0, 0), x, mainFirst, mainSecond, 10.0, -30.0, 30.0))),
            Holder(UtilityTest::SurfaceBody(
                fillet_pairs::WholeCylinder(Krx3DPoint(0, c.y, 0), z, branchFirst, branchSecond, c.rb, 0.0, 30.0)))};
}

FeatureRun RunPipes(const Pipes& c, const PipePair& pipes, double tolerance) {
    return RunAt(pipes.main, pipes.branch, SideOf(pipes.main, Krx3DPoint(20, 0, 10), Krx3DVector(0, 0, 1)),
                 SideOf(pipes.branch, Krx3DPoint(0, c.y - c.rb, 20), Krx3DVector(0, -1, 0)), c.r, c.continuity,
                 tolerance);
}

void ExpectPipesFilleted(const Pipes& c, double tolerance = 0.01, bool mayRefuse = false) {
    const std::string nameText = PipesName(c, tolerance);
    const char* name = nameText.c_str();
    const PipePair pipes = PipesOf(c);
    const Holder &main = pipes.main, &branch = pipes.branch;
    const Figures mainBefore = FiguresOf(main), branchBefore = FiguresOf(branch);
    const FeatureRun run = RunPipes(c, pipes, tolerance);
    const double rb = c.rb, y = c.y;
    const OnSupport onSupport = [rb, y](const gp_Pnt& p) {
        return std::fabs(std::hypot(p.Y(), p.Z()) - 10.0) < 1e-5 || std::fabs(std::hypot(p.X(), p.Y() - y) - rb) < 1e-5;
    };
    const TopoDS_Shape shape =
        ExpectSeamsClosedOrRefused(name, main, branch, run, mainBefore, branchBefore, tolerance, onSupport, 0.0,
                                   mayRefuse && !run.ran ? "" : nullptr);
    if (shape.IsNull()) return;
    SCOPED_TRACE(name);
    const Figures f = fillet_figures::FiguresOfShape(shape);
    EXPECT_EQ(f.shells, 1);
    const double freeBoundary = 4.0 * M_PI * 10.0 + 2.0 * M_PI * c.rb;
    EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3 * freeBoundary);
}

}  // namespace

// Crossing pipes (main radius 10 about x, branches about lines parallel to
// z at several radii and offsets) with the main pipe's seam turned from its
// top line and the branch's from +x: the cases named (branch 9 at y = 0.5,
// r = 2) and a table of branches at both continuities, each taking two
// main seams half a turn apart, one 15-degree step further on than the
// branch before (so that the table takes every main seam), with a branch
// seam of its own.
TEST_F(FilletEverySeam, CrossingPipesWithTheirSeamsTurned) {
    std::vector<Pipes> cases;
    const std::array<double, 2> named[] = {{0, 0}, {180, 0}, {90, 0}, {45, 90}, {270, 180}, {10, 30}};
    for (const auto& [mainSeam, branchSeam] : named) cases.push_back({9.0, 0.5, 2.0, 1, mainSeam, branchSeam});
    const struct {
        double rb, y, r;
        int continuity;
    } branches[] = {{2.0, 0.0, 1.0, 1}, {2.0, 3.0, 2.0, 1}, {5.0, 0.0, 2.0, 1}, {5.0, 0.5, 4.0, 1},
                    {5.0, 3.0, 1.0, 1}, {8.0, 0.0, 1.0, 1}, {8.0, 0.5, 2.0, 1}, {9.0, 0.0, 2.0, 1},
                    {9.5, 0.0, 1.0, 1}, {5.0, 3.0, 2.0, 2}, {9.0, 0.0, 1.0, 2}, {9.0, 0.5, 2.0, 2}};
    const double branchSeams[4] = {0.0, 90.0, 200.0, 270.0};
    int index = 0;
    for (const auto& b : branches) {
        for (int k = index % 12; k < 24; k += 12) {
            const Pipes c{b.rb, b.y, b.r, b.continuity, 15.0 * k, branchSeams[(k + index) % 4]};
            cases.push_back(c);
        }
        ++index;
    }
    for (const Pipes& c : cases) ExpectPipesFilleted(c);
}

// Branches nearly as wide as the main pipe with the main pipe's seam
// through their footprint on top, where it parts the region inside the
// contact in two (the branch 9.5 at y 0, r 1, main seam at 300 degrees,
// came back with a piece between the seam and the contact for the main
// pipe): every member keeps the main pipe whole outside the contact, its
// seams closed, or is refused with the pipes as they were.
TEST_F(FilletEverySeam, WideBranchesWithTheMainSeamInTheirFootprintKeepTheWholeMainPipe) {
    const Pipes cases[] = {{9.5, 0.0, 1.0, 1, 300.0, 0.0},  {9.5, 0.0, 1.0, 1, 60.0, 90.0},
                           {9.8, 0.0, 1.0, 1, 290.0, 270.0}, {9.0, 0.3, 2.0, 1, 40.0, 0.0},
                           {8.0, 0.0, 2.0, 2, 320.0, 90.0},  {9.5, 0.3, 1.0, 2, 10.0, 270.0},
                           {9.8, 0.0, 2.0, 1, 70.0, 0.0},    {8.0, 0.3, 1.0, 1, 340.0, 270.0}};
    for (const Pipes& c : cases) ExpectPipesFilleted(c);
}

// At the dialog's finer tolerance 0.001 and curvature continuity, the
// branch nearly as wide as the main pipe with the main seam anywhere round
// it: the fillet's contact edges lie on both supports within the
// tolerance where they are widest apart (the joints beside the main seam
// most), or the run is refused saying why with both pipes as they were.
TEST_F(FilletEverySeam, CrossingPipesAtTheFinerToleranceMeetTheirSupportsAlongTheContacts) {
    // The seam on top (as the host's crossing pipes are built) is built.
    ExpectPipesFilleted({9.0, 0.5, 2.0, 2, 0.0, 0.0}, 0.001);
    const Pipes cases[] = {{9.0, 0.5, 2.0, 2, 180.0, 0.0},  {9.0, 0.5, 2.0, 2, 90.0, 45.0},
                           {9.0, 0.5, 2.0, 2, 10.0, 270.0}, {9.0, 0.0, 2.0, 2, 330.0, 90.0},
                           {5.0, 0.5, 2.0, 2, 0.0, 200.0}};
    for (const Pipes& c : cases) ExpectPipesFilleted(c, 0.001, true);
}

namespace {

// An edge of the converted body with its faces as a reader takes them
// (each face once): how far apart, at one parameter of the edge, its 3-D
// curve and each face's point on the face's own curve of the edge (as
// BRep_Tool hands them out after the conversion) lie, and the faces'
// points from each other.
struct ReaderEdge {
    std::vector<TopoDS_Face> faces;
    BRepAdaptor_Curve curve;
    std::vector<BRepAdaptor_Surface> surfaces;
    std::vector<BRepAdaptor_Curve2d> pcurves;
    double Apart(double t) const {
        const gp_Pnt e = curve.Value(t);
        std::vector<gp_Pnt> p;
        double d = 0.0;
        for (size_t i = 0; i < faces.size(); ++i) {
            const gp_Pnt2d uv = pcurves[i].Value(t);
            p.push_back(surfaces[i].Value(uv.X(), uv.Y()));
            d = std::max(d, p.back().Distance(e));
            for (size_t j = 0; j < i; ++j) d = std::max(d, p[i].Distance(p[j]));
        }
        return d;
    }
};

// Every edge of the shape that is not degenerate and has a face.
void ForEachReaderEdge(const TopoDS_Shape& shape, const std::function<void(const ReaderEdge&)>& take) {
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, owners);
    for (int k = 1; k <= owners.Extent(); ++k) {
        const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(k));
        if (BRep_Tool::Degenerated(edge)) continue;
        ReaderEdge walked{{}, BRepAdaptor_Curve(edge), {}, {}};
        for (const TopoDS_Shape& f : owners.FindFromIndex(k)) {
            bool known = false;
            for (const TopoDS_Face& g : walked.faces) known = known || g.IsSame(f);
            if (!known) walked.faces.push_back(TopoDS::Face(f));
        }
        if (walked.faces.empty()) continue;
        for (const TopoDS_Face& f : walked.faces) {
            walked.surfaces.emplace_back(f);
            walked.pcurves.emplace_back(edge, f);
        }
        take(walked);
    }
}

// Of every edge of the converted body, where a reader finds its faces
// farthest from it: at one parameter of the edge, the largest of the
// distances between the edge's 3-D curve and each face's point on the
// face's own curve of the edge (as BRep_Tool hands them out after the
// conversion), and between the edge's two faces. 400 parameters an edge,
// its four highest peaks refined by golden section between their
// neighbours. A closed face's own seam is taken with the face's first
// curve.
struct ReaderSeam {
    double widest = 0.0;
    gp_Pnt where;
    int edges = 0;
    // Where the seam is widest, how far each face's point there lies from
    // the other face at all (the larger): what no trim laid again on those
    // faces can close.
    double facesApart = 0.0;
};

ReaderSeam ReaderSeamOf(const TopoDS_Shape& shape) {
    ReaderSeam seam;
    ForEachReaderEdge(shape, [&](const ReaderEdge& walked) {
        ++seam.edges;
        const BRepAdaptor_Curve& curve = walked.curve;
        const std::vector<TopoDS_Face>& faces = walked.faces;
        const std::vector<BRepAdaptor_Surface>& surfaces = walked.surfaces;
        const std::vector<BRepAdaptor_Curve2d>& pcurves = walked.pcurves;
        const auto apart = [&](double t) { return walked.Apart(t); };
        const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
        const int n = 400;
        std::vector<double> at(size_t(n) + 1);
        for (int i = 0; i <= n; ++i) at[size_t(i)] = apart(t0 + (t1 - t0) * i / n);
        std::vector<int> peaks;
        for (int i = 0; i <= n; ++i) {
            if ((i == 0 || at[size_t(i - 1)] <= at[size_t(i)]) && (i == n || at[size_t(i + 1)] <= at[size_t(i)])) {
                peaks.push_back(i);
            }
        }
        std::sort(peaks.begin(), peaks.end(), [&](int a, int b) { return at[size_t(a)] > at[size_t(b)]; });
        for (size_t q = 0; q < peaks.size() && q < 4; ++q) {
            const int i = peaks[q];
            const double lo = t0 + (t1 - t0) * std::max(0, i - 1) / n, hi = t0 + (t1 - t0) * std::min(n, i + 1) / n;
            double t = t0 + (t1 - t0) * i / n;
            const double refined = -KrxGoldenSection::ScannedMinimum([&](double x) { return -apart(x); }, lo, hi, 8,
                                                                     60, &t);
            const double found = std::max(refined, at[size_t(i)]);
            if (found > seam.widest) {
                seam.widest = found;
                if (!(refined >= at[size_t(i)])) t = t0 + (t1 - t0) * i / n;
                seam.where = curve.Value(t);
                seam.facesApart = 0.0;
                for (size_t a = 0; a < faces.size() && faces.size() == 2; ++a) {
                    const gp_Pnt2d uv = pcurves[a].Value(t);
                    const TopoDS_Vertex point = BRepBuilderAPI_MakeVertex(surfaces[a].Value(uv.X(), uv.Y())).Vertex();
                    BRepExtrema_DistShapeShape nearest(point, faces[1 - a]);
                    seam.facesApart = std::max(seam.facesApart, nearest.IsDone() ? nearest.Value() : HUGE_VAL);
                }
            }
        }
    });
    return seam;
}

// The crossing pipes' family: branches 5 to 9.5 at y = 0 and 0.5, fillet
// radii 1 to 3, both continuities, the feature's tolerance and the
// dialog's, the main seam every 15 degrees, the branch seam at 0 and 90.
struct SweptPipes {
    Pipes pipes;
    double tolerance;
};

std::vector<SweptPipes> PipesFamily() {
    std::vector<SweptPipes> family;
    for (const double rb : {5.0, 6.0, 7.0, 8.0, 9.0, 9.5}) {
        for (const double y : {0.0, 0.5}) {
            for (const double r : {1.0, 2.0, 3.0}) {
                for (const int continuity : {1, 2}) {
                    for (const double tolerance : {0.01, 0.001}) {
                        for (int k = 0; k < 24; ++k) {
                            for (const double branchSeam : {0.0, 90.0}) {
                                family.push_back({{rb, y, r, continuity, 15.0 * k, branchSeam}, tolerance});
                            }
                        }
                    }
                }
            }
        }
    }
    return family;
}

// How a member of the family came out, for the sweep's summary.
struct Tally {
    int built = 0, refused = 0;
    double worst = 0.0;  // the largest reader's seam over the tolerance
    std::string worstName, refusals;
    // Built with the seam beyond half the tolerance; of those, where the
    // faces themselves lie nine tenths of the seam apart there.
    int wide = 0, facesThemselves = 0;
};

// One member: built as one valid shell with both pipes trimmed, the whole
// ring (free boundary both main ends and the branch's top circle), every
// edge's faces and curve within the tolerance as a reader finds them; or
// refused with its reason, a seam apart naming its place, nothing handed
// out and both pipes as they were.
void ExpectPipesWithinTheToleranceOrRefused(const SweptPipes& m, Tally& tally) {
    const Pipes& c = m.pipes;
    const std::string nameText = PipesName(c, m.tolerance);
    const char* name = nameText.c_str();
    SCOPED_TRACE(name);
    const PipePair pipes = PipesOf(c);
    const Figures mainBefore = FiguresOf(pipes.main), branchBefore = FiguresOf(pipes.branch);
    const FeatureRun run = RunPipes(c, pipes, m.tolerance);
    if (!run.ran) {
        const std::string said = ErrorsSaid();
        ++tally.refused;
        tally.refusals += std::string(tally.refusals.empty() ? "" : "; ") + name + ": " + said;
        std::printf("%-48s refused (%s)\n", name, said.c_str());
        ExpectRefusedLeavingSupports(run, said, pipes.main, mainBefore, pipes.branch, branchBefore);
        std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
        HevKrErrorMsgHandler::Instance()->CollectMessages(HevKrMessageError, messages);
        for (const auto& msg : messages) {
            if (msg->GetId() == nullptr || std::string(msg->GetId()) != "FilletSeamApart") continue;
            ASSERT_EQ(msg->GetArgumentCount(), 1);
            double x = 0, y = 0, z = 0;
            const std::string text = ToUtf8StdString(msg->GetArgumentList()[0]);
            ASSERT_EQ(std::sscanf(text.c_str(), "(%lf, %lf, %lf)", &x, &y, &z), 3) << text;
            // On the fillet's ring: outside both pipes, within the ball's
            // reach of the branch.
            const double fromBranch = std::hypot(x, y - c.y);
            EXPECT_GT(fromBranch, c.rb - 0.01) << text;
            EXPECT_LT(fromBranch, c.rb + 2.0 * c.r + 0.5) << text;
            EXPECT_GT(std::hypot(y, z), 10.0 - 0.01) << text;
            EXPECT_GT(z, 0.0) << text;
        }
        return;
    }
    ++tally.built;
    EXPECT_EQ(run.trimmed, 3);
    std::string why;
    const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
    ASSERT_FALSE(shape.IsNull()) << "the body does not convert: " << why;
    const ReaderSeam seam = ReaderSeamOf(shape);
    std::printf("%-48s built; %d edges, widest %.2e (%.2f of the tolerance) at (%.3f, %.3f, %.3f), faces %.2e apart\n",
                name, seam.edges, seam.widest, seam.widest / m.tolerance, seam.where.X(), seam.where.Y(), seam.where.Z(),
                seam.facesApart);
    if (seam.widest > 0.5 * m.tolerance) {
        ++tally.wide;
        tally.facesThemselves += seam.facesApart >= 0.9 * seam.widest ? 1 : 0;
    }
    if (seam.widest / m.tolerance > tally.worst) {
        tally.worst = seam.widest / m.tolerance;
        tally.worstName = name;
    }
    EXPECT_LT(seam.widest, m.tolerance) << "apart at (" << seam.where.X() << ", " << seam.where.Y() << ", "
                                        << seam.where.Z() << ")";
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    const Figures f = fillet_figures::FiguresOfShape(shape);
    EXPECT_EQ(f.shells, 1);
    const double freeBoundary = 4.0 * M_PI * 10.0 + 2.0 * M_PI * c.rb;
    EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3 * freeBoundary);
}

void PrintTally(const Tally& tally) {
    std::printf("built %d, refused %d; widest seam %.2f of the tolerance (%s); %d beyond half the tolerance, %d of "
                "them where the faces themselves part\n",
                tally.built, tally.refused, tally.worst, tally.worstName.c_str(), tally.wide, tally.facesThemselves);
}

}  // namespace

// Crossing pipes over their family (the seams turned every 15 degrees,
// both tolerances, both continuities), each edge of every result measured
// on the OpenCASCADE copy: its faces and its curve within the
// approximation tolerance where they are widest apart at one parameter,
// or the run refused saying why. The branch 8 at y 0.5, r 1, continuity 2,
// main seam 45, branch seam 0 at the finer tolerance came back with a
// contact edge whose faces parted by 1.007e-3; every 235th member of the
// family besides, which takes every main seam, radius and branch, each
// branch at both continuities and both tolerances. The branch 6 at y 0.5,
// r 3, continuity 2, branch seam 90, at the finer tolerance came back with
// a contact edge split a hair beside a knot of its curve, which no reader
// could take (OpenCASCADE refused the body); two of its main seams are
// taken too.
TEST_F(FilletEverySeam, CrossingPipesOverTheirFamilyMeetTheirSupportsWithinTheTolerance) {
    std::vector<SweptPipes> members = {{{8.0, 0.5, 1.0, 2, 45.0, 0.0}, 0.001},
                                       {{6.0, 0.5, 3.0, 2, 45.0, 90.0}, 0.001},
                                       {{6.0, 0.5, 3.0, 2, 200.0, 90.0}, 0.001}};
    const std::vector<SweptPipes> family = PipesFamily();
    for (size_t i = 0; i < family.size(); i += 235) members.push_back(family[i]);
    Tally tally;
    for (const SweptPipes& m : members) ExpectPipesWithinTheToleranceOrRefused(m, tally);
    PrintTally(tally);
    // The named member is built: its contacts laid again on the fillet.
    EXPECT_EQ(tally.refusals.find("seams 45/0, tol 0.001:"), std::string::npos) << tally.refusals;
}

// Crossing pipes at the dialog's tolerance of a thousandth whose ring is
// fitted as one strip (the main pipe's seam away from it): the fit held its
// rails within the tolerance of the main pipe, but the support's trim curve
// and the join add their own error, and the contact edge came out up to a
// third beyond it (a branch 8 at y 0.5, r 2: 1.34e-3), so the run was
// refused while the same ring split by the seam was built. Each member is
// built wherever the main seam lies, every edge within the tolerance as a
// reader finds it, the whole ring, and its faces the areas of the member
// with the seam on the top line.
TEST_F(FilletEverySeam, CrossingPipesAtAThousandthAreBuiltWhereverTheMainSeamLies) {
    const double tolerance = 0.001;
    const struct {
        double rb, y, r;
    } branches[] = {{7.0, 0.5, 3.0}, {8.0, 0.5, 2.0}, {7.0, 0.75, 2.5},
                    {7.5, 0.5, 2.0}, {6.0, 0.5, 2.5}, {8.0, 0.3, 2.2}};
    for (const auto& b : branches) {
        double first[3] = {0.0, 0.0, 0.0};
        for (const double mainSeam : {0.0, 60.0, 135.0, 210.0, 300.0}) {
            const Pipes c{b.rb, b.y, b.r, 1, mainSeam, 0.0};
            char name[128];
            std::snprintf(name, sizeof name, "branch %g at y %g, r %g, main seam %g", c.rb, c.y, c.r, c.mainSeam);
            SCOPED_TRACE(name);
            const PipePair pipes = PipesOf(c);
            const FeatureRun run = RunPipes(c, pipes, tolerance);
            if (!run.ran) {
                ADD_FAILURE() << "refused: " << ErrorsSaid();
                continue;
            }
            EXPECT_EQ(run.trimmed, 3);
            std::string why;
            const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
            if (shape.IsNull()) {
                ADD_FAILURE() << "the body does not convert: " << why;
                continue;
            }
            EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
            const ReaderSeam seam = ReaderSeamOf(shape);
            EXPECT_LT(seam.widest, tolerance) << "apart at (" << seam.where.X() << ", " << seam.where.Y() << ", "
                                              << seam.where.Z() << ")";
            const Figures f = fillet_figures::FiguresOfShape(shape);
            EXPECT_EQ(f.shells, 1);
            const double freeBoundary = 4.0 * M_PI * 10.0 + 2.0 * M_PI * c.rb;
            EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3 * freeBoundary);
            const double rb = c.rb, y = c.y;
            const auto onMain = [](const gp_Pnt& p) { return std::fabs(std::hypot(p.Y(), p.Z()) - 10.0) < 1e-5; };
            const auto onBranch = [rb, y](const gp_Pnt& p) {
                return std::fabs(std::hypot(p.X(), p.Y() - y) - rb) < 1e-5;
            };
            const auto onFillet = [&](const gp_Pnt& p) { return !onMain(p) && !onBranch(p); };
            const double areas[3] = {fillet_figures::AreaWhere(f, onMain), fillet_figures::AreaWhere(f, onBranch),
                                     fillet_figures::AreaWhere(f, onFillet)};
            if (mainSeam == 0.0) std::copy(areas, areas + 3, first);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(areas[k], first[k], 1e-3 * first[k]) << "support " << k;
        }
    }
}

// The whole family (6912 runs, some minutes): run by hand with
// --gtest_also_run_disabled_tests; ORVANE_SWEEP_PART "i/n" takes every
// n-th member from the i-th, so that n processes share it, and
// ORVANE_SWEEP_BRANCH "rb/y" only the branch rb at y.
TEST_F(FilletEverySeam, DISABLED_CrossingPipesWholeFamily) {
    int part = 0, parts = 1;
    if (const char* given = std::getenv("ORVANE_SWEEP_PART")) {
        ASSERT_EQ(std::sscanf(given, "%d/%d", &part, &parts), 2) << given;
        ASSERT_TRUE(parts > 0 && part >= 0 && part < parts) << given;
    }
    // ORVANE_SWEEP_BRANCH "rb/y" keeps the members of one branch.
    double rb = 0.0, y = 0.0;
    const char* branch = std::getenv("ORVANE_SWEEP_BRANCH");
    if (branch != nullptr) {
        ASSERT_EQ(std::sscanf(branch, "%lf/%lf", &rb, &y), 2) << branch;
    }
    std::vector<SweptPipes> family = PipesFamily();
    if (branch != nullptr) {
        family.erase(std::remove_if(family.begin(), family.end(),
                                    [&](const SweptPipes& m) { return m.pipes.rb != rb || m.pipes.y != y; }),
                     family.end());
    }
    Tally tally;
    for (size_t i = size_t(part); i < family.size(); i += size_t(parts)) {
        ExpectPipesWithinTheToleranceOrRefused(family[i], tally);
    }
    PrintTally(tally);
}

namespace {

// Of every edge of the converted body, the largest distance at one
// parameter between the edge's curve and each face's point on the face's
// own curve of the edge (as BRep_Tool hands them out after the
// conversion), and between the edge's faces, at `steps` even steps of
// every edge: no refinement, the steps dense enough to hold any spike of
// a thousandth of an edge.
double DenseReaderSeam(const TopoDS_Shape& shape, int steps, gp_Pnt& where) {
    double widest = 0.0;
    ForEachReaderEdge(shape, [&](const ReaderEdge& walked) {
        const double t0 = walked.curve.FirstParameter(), t1 = walked.curve.LastParameter();
        for (int i = 0; i <= steps; ++i) {
            const double t = t0 + (t1 - t0) * i / steps;
            const double d = walked.Apart(t);
            if (d > widest) widest = d, where = walked.curve.Value(t);
        }
    });
    return widest;
}

// The same on our own body, by the host's own evaluation: at `steps` even
// fractions of every edge of two trims, the edge's point and each face's
// point at its trim's same fraction (reversed where it runs against the
// edge).
double DenseOwnSeam(const Holder& object, int steps, gp_Pnt& where) {
    const HevKrRefPtr<HevKrTopBody> body(object);
    const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
    const ON_Brep* brep = impl != nullptr ? impl->GetBrep().object : nullptr;
    if (brep == nullptr) return HUGE_VAL;
    double widest = 0.0;
    for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
        const ON_BrepEdge& edge = brep->m_E[ei];
        if (edge.m_ti.Count() != 2) continue;
        const ON_BrepTrim &A = brep->m_T[edge.m_ti[0]], &B = brep->m_T[edge.m_ti[1]];
        const ON_Surface *sa = A.SurfaceOf(), *sb = B.SurfaceOf();
        if (sa == nullptr || sb == nullptr) return HUGE_VAL;
        const ON_Interval da = A.Domain(), db = B.Domain(), ed = edge.Domain();
        for (int i = 0; i <= steps; ++i) {
            const double s = double(i) / steps;
            const ON_3dPoint ua = A.PointAt(da.ParameterAt(A.m_bRev3d ? 1.0 - s : s));
            const ON_3dPoint ub = B.PointAt(db.ParameterAt(B.m_bRev3d ? 1.0 - s : s));
            const ON_3dPoint pa = sa->PointAt(ua.x, ua.y), pb = sb->PointAt(ub.x, ub.y);
            const ON_3dPoint e = edge.PointAt(ed.ParameterAt(s));
            const double d = std::max({pa.DistanceTo(pb), pa.DistanceTo(e), pb.DistanceTo(e)});
            if (!(d <= widest)) widest = d, where = gp_Pnt(e.x, e.y, e.z);
        }
    }
    return widest;
}

}  // namespace

// Branches nearly as wide as the main pipe whose foot reaches the main
// pipe's side, where both pipes touch (the branch 9.5 at y 0.5 touches it
// at (0, 10, 0), the fillet's section closing to that point): the branch
// 9.5 at y 0.5, r 3, c2, seams 150 / 90 at a thousandth came back with a
// contact edge whose trim on the fillet ran at a pace of its own beside the
// touching point, the faces 1.3 times the tolerance apart at one parameter
// over a thousandth of the edge, which the run's measure stepped over, and
// was answered success. Over branches 9.3 to 9.8 touching the side and two
// a little short of it, the seams turned, each run builds one valid shell
// whose every edge is within the tolerance at every one of 20,000 steps
// (OpenCASCADE's reading and our own body's), or is refused saying why
// with both pipes as they were.
TEST_F(FilletEverySeam, CrossingPipesTouchingTheMainPipesSideMeetWithinTheToleranceEverywhereOrAreRefused) {
    const SweptPipes members[] = {
        {{9.5, 0.5, 3.0, 2, 150.0, 90.0}, 0.001}, {{9.5, 0.5, 3.0, 2, 0.0, 90.0}, 0.001},
        {{9.5, 0.5, 2.0, 1, 60.0, 90.0}, 0.001},  {{9.5, 0.5, 1.0, 2, 210.0, 90.0}, 0.001},
        {{9.5, 0.5, 3.0, 1, 120.0, 0.0}, 0.01},   {{9.3, 0.7, 3.0, 2, 150.0, 90.0}, 0.001},
        {{9.3, 0.7, 2.0, 1, 30.0, 0.0}, 0.001},   {{9.6, 0.4, 2.0, 2, 150.0, 90.0}, 0.001},
        {{9.8, 0.2, 1.0, 1, 300.0, 90.0}, 0.001}, {{9.8, 0.2, 3.0, 2, 120.0, 0.0}, 0.01},
        {{9.5, 0.45, 2.0, 2, 150.0, 90.0}, 0.001}, {{9.4, 0.5, 3.0, 2, 150.0, 90.0}, 0.001},
    };
    for (const SweptPipes& m : members) {
        const Pipes& c = m.pipes;
        const std::string nameText = PipesName(c, m.tolerance);
        const char* name = nameText.c_str();
        SCOPED_TRACE(name);
        const PipePair pipes = PipesOf(c);
        const Figures mainBefore = FiguresOf(pipes.main), branchBefore = FiguresOf(pipes.branch);
        const FeatureRun run = RunPipes(c, pipes, m.tolerance);
        if (!run.ran) {
            const std::string said = ErrorsSaid();
            std::printf("%-52s refused (%s)\n", name, said.c_str());
            // The member answered success before is built.
            EXPECT_NE(&m, &members[0]) << "refused: " << said;
            ExpectRefusedLeavingSupports(run, said, pipes.main, mainBefore, pipes.branch, branchBefore);
            continue;
        }
        EXPECT_EQ(run.trimmed, 3);
        std::string why;
        const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
        ASSERT_FALSE(shape.IsNull()) << "the body does not convert: " << why;
        gp_Pnt readerAt, ownAt;
        const double reader = DenseReaderSeam(shape, 20000, readerAt);
        const double own = DenseOwnSeam(run.op->filletResult, 20000, ownAt);
        std::printf("%-52s built; widest %.2e (%.2f of the tolerance) at (%.3f, %.3f, %.3f), our own %.2e\n", name,
                    reader, reader / m.tolerance, readerAt.X(), readerAt.Y(), readerAt.Z(), own);
        EXPECT_LT(reader, m.tolerance) << "apart at (" << readerAt.X() << ", " << readerAt.Y() << ", "
                                       << readerAt.Z() << ")";
        EXPECT_LT(own, m.tolerance) << "apart at (" << ownAt.X() << ", " << ownAt.Y() << ", " << ownAt.Z() << ")";
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        const Figures f = fillet_figures::FiguresOfShape(shape);
        EXPECT_EQ(f.shells, 1);
        const double freeBoundary = 4.0 * M_PI * 10.0 + 2.0 * M_PI * c.rb;
        EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3 * freeBoundary);
    }
}

// Branches a little short of the main pipe's side (a twentieth and a tenth
// of a unit), whose fillet dips to within about a unit of the branch's
// foot there, and a branch 7 of the family at r 1: at a thousandth and
// curvature continuity, with the seams where they lie here, they were
// refused for a contact edge apart from the fillet (the closer try, which
// builds them, was never made: the loop-cut tries before it, refused
// before their join, had cleared what the first run found).
// Each member is built as one valid shell, every edge within the tolerance
// at every one of 20,000 steps; at tangent continuity its main pipe, branch
// and fillet have the areas of OpenCASCADE's fillet of the pipes fused into
// one solid within 1 % (a circular section, as ours), at curvature
// continuity those of the same pipes with both seams at 0 within 0.1 %.
TEST_F(FilletEverySeam, CrossingPipesWhoseContactsLeftTheFilletBeforeTheCloserTryAreBuiltWhereverTheirSeamsLie) {
    const SweptPipes members[] = {
        {{9.4, 0.5, 3.0, 2, 150.0, 90.0}, 0.001}, {{9.5, 0.45, 2.0, 2, 150.0, 90.0}, 0.001},
        {{9.4, 0.5, 2.0, 2, 300.0, 90.0}, 0.001}, {{7.0, 0.5, 1.0, 2, 165.0, 0.0}, 0.001},
        {{9.4, 0.5, 3.0, 1, 150.0, 90.0}, 0.001},
        {{9.5, 0.45, 2.0, 1, 150.0, 90.0}, 0.001}, {{9.4, 0.5, 2.0, 1, 60.0, 0.0}, 0.001},
    };
    const auto onMain = [](const gp_Pnt& p) {
        return std::fabs(std::hypot(p.Y(), p.Z()) - 10.0) < 1e-5 && std::fabs(p.X()) < 30.0 - 1e-6;
    };
    // The areas of the main pipe, the branch and the fillet (neither pipe
    // nor one of a solid's flat ends) of a shape.
    const auto areasOf = [&](const Figures& f, const Pipes& c) {
        const double rb = c.rb, y = c.y;
        const auto onBranch = [rb, y](const gp_Pnt& p) {
            return std::fabs(std::hypot(p.X(), p.Y() - y) - rb) < 1e-5 && p.Z() < 30.0 - 1e-6;
        };
        const auto onFillet = [&](const gp_Pnt& p) {
            return !onMain(p) && !onBranch(p) && std::fabs(p.X()) < 30.0 - 1e-6 && p.Z() < 30.0 - 1e-6;
        };
        return std::array<double, 3>{AreaWhere(f, onMain), AreaWhere(f, onBranch), AreaWhere(f, onFillet)};
    };
    // Built as one valid shell within the tolerance everywhere: its areas.
    const auto built = [&](const SweptPipes& m, std::array<double, 3>& areas) {
        const Pipes& c = m.pipes;
        const PipePair pipes = PipesOf(c);
        const FeatureRun run = RunPipes(c, pipes, m.tolerance);
        if (!run.ran) return testing::AssertionFailure() << "refused: " << ErrorsSaid();
        std::string why;
        const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
        if (shape.IsNull()) return testing::AssertionFailure() << "the body does not convert: " << why;
        if (!BRepCheck_Analyzer(shape).IsValid()) return testing::AssertionFailure() << "not valid";
        gp_Pnt at;
        const double reader = DenseReaderSeam(shape, 20000, at);
        if (!(reader < m.tolerance)) {
            return testing::AssertionFailure() << "apart by " << reader << " at (" << at.X() << ", " << at.Y() << ", "
                                               << at.Z() << ")";
        }
        const Figures f = fillet_figures::FiguresOfShape(shape);
        if (f.shells != 1) return testing::AssertionFailure() << f.shells << " shells";
        areas = areasOf(f, c);
        return testing::AssertionSuccess();
    };
    const char* names[3] = {"main pipe", "branch", "fillet"};
    for (const SweptPipes& m : members) {
        const Pipes& c = m.pipes;
        const std::string nameText = PipesName(c, m.tolerance);
        const char* name = nameText.c_str();
        SCOPED_TRACE(name);
        std::array<double, 3> ours{}, expected{};
        ASSERT_TRUE(built(m, ours));
        double share = 1e-3;
        if (c.continuity == 1) {
            share = 0.01;
            BRepPrimAPI_MakeCylinder mainSolid(gp_Ax2(gp_Pnt(-30, 0, 0), gp_Dir(1, 0, 0)), 10.0, 60.0);
            BRepPrimAPI_MakeCylinder branchSolid(gp_Ax2(gp_Pnt(0, c.y, 0), gp_Dir(0, 0, 1)), c.rb, 30.0);
            BRepAlgoAPI_Fuse fused(mainSolid.Shape(), branchSolid.Shape());
            ASSERT_TRUE(fused.IsDone());
            // The intersection: the edges between the two pipes' faces.
            TopTools_IndexedDataMapOfShapeListOfShape owners;
            TopExp::MapShapesAndAncestors(fused.Shape(), TopAbs_EDGE, TopAbs_FACE, owners);
            BRepFilletAPI_MakeFillet peer(fused.Shape());
            for (int k = 1; k <= owners.Extent(); ++k) {
                const TopTools_ListOfShape& faces = owners.FindFromIndex(k);
                if (faces.Extent() != 2) continue;
                const BRepAdaptor_Surface a(TopoDS::Face(faces.First())), b(TopoDS::Face(faces.Last()));
                if (a.GetType() != GeomAbs_Cylinder || b.GetType() != GeomAbs_Cylinder) continue;
                if (a.Cylinder().Radius() == b.Cylinder().Radius()) continue;
                peer.Add(c.r, TopoDS::Edge(owners.FindKey(k)));
            }
            peer.Build();
            ASSERT_TRUE(peer.IsDone());
            const Figures f = fillet_figures::FiguresOfShape(peer.Shape());
            ASSERT_TRUE(f.valid);
            expected = areasOf(f, c);
        } else {
            SweptPipes seamsAtZero = m;
            seamsAtZero.pipes.mainSeam = seamsAtZero.pipes.branchSeam = 0.0;
            ASSERT_TRUE(built(seamsAtZero, expected)) << "both seams at 0";
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_GT(expected[size_t(k)], 0.0) << names[k];
            EXPECT_NEAR(ours[size_t(k)], expected[size_t(k)], share * expected[size_t(k)]) << names[k];
        }
    }
}

namespace {

// The run as the dialog sets a new fillet up: the feature's set-up with
// the global options' tolerances (0.001 and a tenth of a degree).
FeatureRun RunPipesAsTheDialog(const Pipes& c, const PipePair& pipes) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(
        c.r, SideOf(pipes.main, Krx3DPoint(20, 0, 10), Krx3DVector(0, 0, 1)),
        SideOf(pipes.branch, Krx3DPoint(0, c.y - c.rb, 20), Krx3DVector(0, -1, 0)), c.continuity, 0.001));
    driver.withPick = false;
    FeatureRun run;
    run.op = HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    driver.SetUp(*run.op, pipes.main, pipes.branch, Holder(), true);
    const double tenthDegree = 0.1 * M_PI / 180.0;
    run.op->SetParameters(6, 0, 0.001, 0.1, 0, 1.0, tenthDegree, tenthDegree, 0, 0.1, 3, 2, 0, 0, false, 0, 0);
    run.op->SetTolerances(2.0, 0.5, 0.01, 1.0);
    run.ran = run.op->Run(run.trimmed);
    return run;
}

// How a run of pipes touching at a point came out: built or refused (what
// it said), and the areas of the main pipe, the branch and the fillet of a
// result built.
struct TouchingOutcome {
    bool ran = false;
    std::string said;
    std::array<double, 3> areas{};
};

// The run of one member, checked as any member built or refused is: built,
// one valid shell whose every edge is within the tolerance at every one of
// 20,000 steps (OpenCASCADE's reading and our own body's) with the free
// boundary of the whole ring; refused, saying why with nothing handed out
// and both pipes as they were.
TouchingOutcome RunTouchingPipes(const SweptPipes& m, bool asTheDialog = false) {
    const auto onMain = [](const gp_Pnt& p) { return std::fabs(std::hypot(p.Y(), p.Z()) - 10.0) < 1e-5; };
    const Pipes& c = m.pipes;
    TouchingOutcome out;
    const PipePair pipes = PipesOf(c);
    const Figures mainBefore = FiguresOf(pipes.main), branchBefore = FiguresOf(pipes.branch);
    const FeatureRun run = asTheDialog ? RunPipesAsTheDialog(c, pipes) : RunPipes(c, pipes, m.tolerance);
    out.ran = run.ran;
    if (!run.ran) {
        out.said = ErrorsSaid();
        EXPECT_FALSE(out.said.empty()) << "a refusal says why";
        EXPECT_EQ(run.trimmed, 0);
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_EQ(FiguresOf(pipes.main).areas, mainBefore.areas);
        EXPECT_EQ(FiguresOf(pipes.branch).areas, branchBefore.areas);
        return out;
    }
    EXPECT_EQ(run.trimmed, 3);
    std::string why;
    const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
    if (shape.IsNull()) {
        ADD_FAILURE() << "the body does not convert: " << why;
        return out;
    }
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    gp_Pnt at;
    const double reader = DenseReaderSeam(shape, 20000, at);
    EXPECT_LT(reader, m.tolerance) << "apart at (" << at.X() << ", " << at.Y() << ", " << at.Z() << ")";
    const double own = DenseOwnSeam(run.op->filletResult, 20000, at);
    EXPECT_LT(own, m.tolerance) << "apart at (" << at.X() << ", " << at.Y() << ", " << at.Z() << ")";
    const Figures f = fillet_figures::FiguresOfShape(shape);
    EXPECT_EQ(f.shells, 1);
    const double freeBoundary = 4.0 * M_PI * 10.0 + 2.0 * M_PI * c.rb;
    EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3 * freeBoundary);
    const double rb = c.rb, y = c.y;
    const auto onBranch = [rb, y](const gp_Pnt& p) { return std::fabs(std::hypot(p.X(), p.Y() - y) - rb) < 1e-5; };
    const auto onFillet = [&](const gp_Pnt& p) { return !onMain(p) && !onBranch(p); };
    out.areas = {AreaWhere(f, onMain), AreaWhere(f, onBranch), AreaWhere(f, onFillet)};
    return out;
}

// The member against the same pipes with the branch's seam through the
// touching point (or at `referenceSeam`): where that one is built, the
// member is built too, its main pipe's, branch's and fillet's areas within
// 0.1 % of that one's.
void ExpectBuiltAsWithTheSeamThroughThePoint(const SweptPipes& m, double referenceSeam = 90.0,
                                             bool asTheDialog = false) {
    SweptPipes throughThePoint = m;
    throughThePoint.pipes.branchSeam = referenceSeam;
    const std::string nameText = PipesName(m.pipes, m.tolerance);
    const char* name = nameText.c_str();
    SCOPED_TRACE(name);
    TouchingOutcome reference;
    {
        SCOPED_TRACE(testing::Message() << "the branch's seam at " << referenceSeam);
        reference = RunTouchingPipes(throughThePoint, asTheDialog);
    }
    const TouchingOutcome ours = RunTouchingPipes(m, asTheDialog);
    std::printf("%-56s %s%s; seam at %g %s\n", name, asTheDialog ? "(the dialog's set-up) " : "",
                ours.ran ? "built" : ("refused (" + ours.said + ")").c_str(), referenceSeam,
                reference.ran ? "built" : ("refused (" + reference.said + ")").c_str());
    if (!reference.ran) return;
    ASSERT_TRUE(ours.ran) << "refused (" << ours.said << ") where the seam at " << referenceSeam << " builds it";
    const char* names[3] = {"main pipe", "branch", "fillet"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(reference.areas[size_t(k)], 0.0) << names[k];
        EXPECT_NEAR(ours.areas[size_t(k)], reference.areas[size_t(k)], 1e-3 * reference.areas[size_t(k)]) << names[k];
    }
}

}  // namespace

// Crossing pipes whose sides touch at a point (a branch rb at y 10 - rb
// touches the main pipe at (0, 10, 0)), the fillet's section closing to
// that point: the trace of the ball runs on through it onto the other
// branch of its path and comes back over the ring the other way, so that,
// with no seam through the point to part the traces there, half the ring's
// pieces ran against the others, the chain did not close and the run was
// refused (supports not trimmed, corners not closed, strips off a
// support). Each member is compared with the same pipes with the
// branch's seam through the touching point: where that one is built, the
// member is built too, one valid shell whose every edge is within the
// tolerance at every one of 20,000 steps, with the free boundary of the
// whole ring and the main pipe's, the branch's and the fillet's areas
// within 0.1 % of that one's; where it is refused, the member is built so
// or refused saying why with both pipes as they were.
TEST_F(FilletEverySeam, CrossingPipesTouchingAtAPointGetTheRingOfTheSeamThroughThePointWhereverTheSeamsLie) {
    const struct {
        double rb, r;
        int continuity;
        double tolerance, mainSeam, branchSeam;
    } members[] = {
        {9.5, 2.0, 1, 0.01, 0.0, 0.0},    {9.5, 1.0, 1, 0.001, 15.0, 0.0},  {9.5, 1.0, 2, 0.01, 285.0, 0.0},
        {9.5, 2.0, 2, 0.001, 45.0, 0.0},  {9.5, 3.0, 1, 0.01, 315.0, 0.0},  {9.5, 3.0, 2, 0.01, 300.0, 0.0},
        {9.5, 2.0, 1, 0.01, 150.0, 200.0}, {9.5, 3.0, 1, 0.001, 30.0, 300.0}, {9.3, 2.0, 1, 0.01, 0.0, 0.0},
        {9.6, 3.0, 2, 0.01, 45.0, 0.0},   {9.8, 1.0, 1, 0.001, 300.0, 45.0}, {9.4, 2.0, 2, 0.001, 15.0, 0.0},
    };
    for (const auto& e : members) {
        ExpectBuiltAsWithTheSeamThroughThePoint(
            {{e.rb, 10.0 - e.rb, e.r, e.continuity, e.mainSeam, e.branchSeam}, e.tolerance});
    }
}

// Pipes touching at a point, or a hair short of it, whose traces met the
// seams beside the point in ways the pieces of the ring were lost in: two
// pieces cut either side of the touching point, both from the branch's seam
// to the point, were taken for one (the main seam on the far side, the
// branch's at 0 degrees); the start on the branch's seam beside the main
// pipe's seam was taken as traced by a trace that passed it over the
// branch's extension, so the quarter from there to the point was never
// traced; the piece between the two seams beside it, cut from the trace's
// far side of the point, ran against the ring and was left out; and where
// the ring closed, the strip's normal where its section closes to the
// point was read as a fold; and the join's fit of a contact's trim on a
// strip landed its end beside the point a little off the strip's pole side
// in the parameters, which left the strip's boundary open there (a
// reader's loop not closed); and a mini segment between the two seams was
// joined to the piece taken turned beside it, whose fit then failed.
// Branches 9.4 to 9.7 touching the main pipe
// (y = 10 - rb) and three short of it by 0.01 to 0.05, radii 1 to 3, both
// continuities and both tolerances, the main seam anywhere: each is built
// as the same pipes with the branch's seam through the point are (see
// ExpectBuiltAsWithTheSeamThroughThePoint), every edge within the
// tolerance at 20,000 steps and the areas within 0.1 %.
TEST_F(FilletEverySeam, CrossingPipesTouchingAtAPointKeepEveryPieceOfTheirRingBesideTheSeams) {
    const SweptPipes members[] = {
        {{9.5, 0.5, 2.0, 1, 90.0, 0.0}, 0.01},    {{9.5, 0.5, 3.0, 2, 75.0, 0.0}, 0.001},
        {{9.5, 0.5, 1.0, 2, 105.0, 0.0}, 0.01},   {{9.5, 0.5, 3.0, 1, 0.0, 0.0}, 0.001},
        {{9.5, 0.5, 2.0, 2, 0.0, 0.0}, 0.01},     {{9.5, 0.5, 1.0, 2, 15.0, 0.0}, 0.001},
        {{9.5, 0.5, 2.0, 2, 15.0, 0.0}, 0.001},   {{9.4, 0.6, 2.0, 1, 90.0, 30.0}, 0.001},
        {{9.6, 0.4, 3.0, 1, 0.0, 0.0}, 0.01},     {{9.7, 0.3, 1.0, 2, 100.0, 0.0}, 0.01},
        {{9.6, 0.4, 2.0, 2, 80.0, 330.0}, 0.001}, {{9.5, 0.49, 2.0, 1, 90.0, 0.0}, 0.01},
        {{9.6, 0.39, 3.0, 2, 0.0, 0.0}, 0.01},    {{9.45, 0.5, 2.0, 1, 75.0, 0.0}, 0.001},
        {{9.5, 0.5, 1.0, 1, 180.0, 0.0}, 0.01},   {{9.5, 0.5, 1.0, 1, 0.0, 0.0}, 0.001},
        {{9.5, 0.5, 1.0, 2, 180.0, 0.0}, 0.01},
    };
    for (const SweptPipes& m : members) ExpectBuiltAsWithTheSeamThroughThePoint(m);
    // The branch's seam through the point, against the seam at 0 degrees.
    const SweptPipes through[] = {{{9.5, 0.5, 1.0, 1, 165.0, 90.0}, 0.001}, {{9.5, 0.5, 1.0, 1, 345.0, 90.0}, 0.001}};
    for (const SweptPipes& m : through) ExpectBuiltAsWithTheSeamThroughThePoint(m, 0.0);
    // As the dialog sets the fillet up, the main pipe's seam on top and the
    // branch's at +x (the host's demo pipes with the branch widened): the
    // short piece between the two seams beside each other ran against the
    // piece taken turned beside it and was joined to it.
    ExpectBuiltAsWithTheSeamThroughThePoint({{9.5, 0.5, 3.0, 2, 0.0, 0.0}, 0.001}, 90.0, true);
}

// Pipes touching at a point with the branch's seam through it and the main
// pipe's seam a little short of a turn (300 to 345 degrees): a trace that
// left the main pipe through its seam ran on along the main pipe's
// extension round the ring's far side, out beyond the extended bound by up
// to four periods, came back into the main pipe through its seam on the
// ring's other side and ran out of steps 3.4 short of the touching point;
// the start on that side of the seam was taken as passed by it, so the
// stretch from there to the point was never traced and the ring stayed
// open ("FilletRunsOffSupport" at the point). Branches 9.45 (a little
// short of the main pipe) to 9.6, radii 1.5 to 3, both continuities and
// both tolerances: each is built as the same pipes with the branch's seam
// at 0 degrees are (see ExpectBuiltAsWithTheSeamThroughThePoint): one valid
// shell, every edge within the tolerance at 20,000 steps, the free boundary
// of the whole ring and the three areas within 0.1 %.
TEST_F(FilletEverySeam, CrossingPipesTouchingAtAPointTraceTheirRingOnTheMainPipeNotRoundItsExtension) {
    const SweptPipes members[] = {
        {{9.5, 0.5, 2.0, 2, 330.0, 90.0}, 0.01},     {{9.5, 0.5, 2.0, 2, 330.0, 90.0}, 0.001},
        {{9.5, 0.5, 3.0, 1, 330.0, 90.0}, 0.01},     {{9.5, 0.5, 3.0, 1, 330.0, 90.0}, 0.001},
        {{9.5, 0.5, 2.5, 2, 330.0, 90.0}, 0.01},     {{9.55, 0.45, 2.0, 2, 330.0, 90.0}, 0.001},
        {{9.55, 0.45, 2.5, 1, 330.0, 90.0}, 0.01},   {{9.55, 0.45, 3.0, 1, 330.0, 90.0}, 0.001},
        {{9.6, 0.4, 3.0, 1, 330.0, 90.0}, 0.01},     {{9.6, 0.4, 2.0, 2, 330.0, 90.0}, 0.01},
        {{9.45, 0.5, 2.0, 1, 330.0, 90.0}, 0.01},    {{9.5, 0.5, 1.5, 1, 300.0, 90.0}, 0.01},
        {{9.55, 0.45, 3.0, 2, 340.0, 90.0}, 0.01},   {{9.6, 0.4, 2.0, 1, 325.0, 90.0}, 0.001},
        {{9.45, 0.55, 1.5, 2, 335.0, 90.0}, 0.001},  {{9.5, 0.5, 3.0, 2, 345.0, 90.0}, 0.01},
        {{9.5, 0.5, 2.5, 2, 315.0, 90.0}, 0.001},
    };
    for (const SweptPipes& m : members) ExpectBuiltAsWithTheSeamThroughThePoint(m, 0.0);
}

namespace {

// How far the contact edges of a result's fillet faces lie from the pipes,
// where farthest: every edge of every face on neither pipe whose middle
// lies within 0.05 of a pipe (the contacts; the seams between the fillet's
// own faces run across it), at 400 steps, each point's distance from the
// nearer pipe's closed form.
double ContactsOffThePipes(const TopoDS_Shape& shape, const Pipes& c, gp_Pnt& where) {
    const auto offMain = [](const gp_Pnt& p) { return std::fabs(std::hypot(p.Y(), p.Z()) - 10.0); };
    const auto offBranch = [&c](const gp_Pnt& p) { return std::fabs(std::hypot(p.X(), p.Y() - c.y) - c.rb); };
    const auto off = [&](const gp_Pnt& p) { return std::min(offMain(p), offBranch(p)); };
    double widest = 0.0;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Face face = TopoDS::Face(f.Current());
        const gp_Pnt inside = fillet_figures::PointInside(face);
        if (offMain(inside) < 1e-5 || offBranch(inside) < 1e-5) continue;
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(e.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            const BRepAdaptor_Curve curve(edge);
            const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
            if (!(off(curve.Value(0.5 * (t0 + t1))) < 0.05)) continue;
            for (int i = 0; i <= 400; ++i) {
                const gp_Pnt p = curve.Value(t0 + (t1 - t0) * i / 400);
                if (off(p) > widest) widest = off(p), where = p;
            }
        }
    }
    return widest;
}

}  // namespace

// Crossing pipes, the branch from well inside the main pipe's width to
// touching its side or a hair short of it, radii 1 to 3, both
// continuities, both tolerances, the seams turned: a run handed out
// reports a figure within the tolerance asked, and no smaller than the
// largest deviation measured apart from the run less a tenth of the
// tolerance: the fillet faces' distance from the rolling ball's closed
// form at tangent continuity (81 x 81 points a face, see OffTheBall), and
// the contact edges' distance from the pipes' closed forms at either. A run
// refused says why, hands nothing out and leaves both pipes as they were.
// Among them the two that were handed out beyond their tolerance: the
// branch 9 at r 2, curvature-continuous, at a hundredth (reported 0.01014),
// and the branch touching the main pipe at r 1, curvature-continuous, at a
// thousandth (0.00105, the fitter's surface 0.001005 off its sections).
TEST_F(FilletEverySeam, CrossingPipesReportAFigureWithinTheirToleranceAndNoSmallerThanTheDeviationMeasured) {
    const SweptPipes members[] = {
        {{9.0, 0.5, 2.0, 2, 45.0, 0.0}, 0.01},    {{9.5, 0.5, 1.0, 2, 15.0, 0.0}, 0.001},
        {{9.5, 0.5, 2.0, 1, 0.0, 90.0}, 0.001},   {{9.45, 0.5, 1.5, 2, 0.0, 0.0}, 0.01},
        {{9.48, 0.5, 2.5, 1, 200.0, 45.0}, 0.01}, {{8.0, 0.0, 3.0, 2, 90.0, 0.0}, 0.001},
        {{7.0, 0.5, 1.0, 1, 30.0, 0.0}, 0.01},    {{9.6, 0.4, 1.5, 2, 330.0, 90.0}, 0.001},
        {{9.2, 0.7, 2.0, 2, 120.0, 0.0}, 0.001},  {{6.0, 0.0, 2.0, 2, 0.0, 0.0}, 0.01},
        {{9.0, 0.5, 3.0, 1, 270.0, 180.0}, 0.001}, {{9.7, 0.3, 2.0, 2, 60.0, 0.0}, 0.01},
    };
    int built = 0;
    for (const SweptPipes& m : members) {
        const Pipes& c = m.pipes;
        const std::string nameText = PipesName(c, m.tolerance);
        const char* name = nameText.c_str();
        SCOPED_TRACE(name);
        const PipePair pipes = PipesOf(c);
        const Figures mainBefore = FiguresOf(pipes.main), branchBefore = FiguresOf(pipes.branch);
        const FeatureRun run = RunPipes(c, pipes, m.tolerance);
        if (!run.ran) {
            const std::string said = ErrorsSaid();
            std::printf("%-56s refused (%s)\n", name, said.c_str());
            ExpectRefusedLeavingSupports(run, said, pipes.main, mainBefore, pipes.branch, branchBefore);
            continue;
        }
        ++built;
        double d[8];
        int n[10];
        run.op->GetResultStatistics(d[0], d[1], d[2], d[3], d[4], d[5], n[0], n[1], n[2], n[3], d[6], d[7], n[4], n[5],
                                    n[6], n[7], n[8], n[9]);
        const double reported = d[0];
        std::string why;
        const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
        ASSERT_FALSE(shape.IsNull()) << why;
        // Meshed, so that each face is told by a point inside it.
        const Figures f = fillet_figures::FiguresOfShape(shape);
        EXPECT_TRUE(f.valid);
        EXPECT_EQ(f.shells, 1);
        gp_Pnt contactAt, ballAt;
        const double contacts = ContactsOffThePipes(shape, c, contactAt);
        double ball = 0.0;
        if (c.continuity == 1) {
            const tilted_branch_axes::Ring ring{10.0, c.rb, c.y, 0.0, c.r, false};
            ball = tilted_branch_axes::OffTheBall(ring, shape, ballAt);
        }
        const double measured = std::max(contacts, ball);
        std::printf("%-56s built, reported %.6f; contacts off the pipes %.6f at (%.3f, %.3f, %.3f), faces off the "
                    "ball %.6f at (%.3f, %.3f, %.3f)\n",
                    name, reported, contacts, contactAt.X(), contactAt.Y(), contactAt.Z(), ball, ballAt.X(),
                    ballAt.Y(), ballAt.Z());
        EXPECT_EQ(run.trimmed, 3);
        EXPECT_GE(reported, 0.0);
        EXPECT_LE(reported, m.tolerance) << "handed out with its figure beyond the tolerance";
        EXPECT_GE(reported, measured - 0.1 * m.tolerance) << "the figure reads less than the result's deviation";
        EXPECT_LE(measured, m.tolerance) << "the result lies beyond the tolerance";
    }
    EXPECT_GT(built, 0);
}

namespace {

// The run with its figure set, after the fit and before the trims and the
// join, to `share` of the tolerance asked: what the run does with a result
// whose own figure reads so, whichever stage the figure came from.
class FigureSetRun : public HevKrTopFilletOperator310 {
public:
    explicit FigureSetRun(double of) : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()), share(of) {}
    bool CompleteResult(RunLists& lists, int& trimStatus) override {
        resultDeviation = share * approxTolerance;
        return HevKrTopFilletOperator310::CompleteResult(lists, trimStatus);
    }
    double share;
};

}  // namespace

// Crossing pipes whose run reads its figure beyond the tolerance asked (a
// twentieth, a thousandth and a millionth over it): refused naming the
// figure and the tolerance, nothing handed out, trim status 0, both pipes
// as they were. A figure over it by a rounding hair (1e-12 of it), and one
// just within it, is built as ever.
TEST_F(FilletEverySeam, ARunWhoseFigureExceedsTheToleranceAskedIsRefusedSayingSo) {
    const struct {
        Pipes pipes;
        double tolerance;
    } members[] = {{{8.0, 0.0, 2.0, 1, 180.0, 0.0}, 0.01}, {{9.0, 0.5, 1.5, 2, 90.0, 0.0}, 0.001}};
    for (const auto& m : members) {
        const Pipes& c = m.pipes;
        for (const double share : {1.05, 1.001, 1.000001, 1.0 + 1e-12, 0.999}) {
            char name[128];
            std::snprintf(name, sizeof name, "branch %g at y %g, r %g, c%d, tol %g, figure %.12g of it", c.rb, c.y,
                          c.r, c.continuity, m.tolerance, share);
            SCOPED_TRACE(name);
            const PipePair pipes = PipesOf(c);
            const Figures mainBefore = FiguresOf(pipes.main), branchBefore = FiguresOf(pipes.branch);
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(
                c.r, SideOf(pipes.main, Krx3DPoint(20, 0, 10), Krx3DVector(0, 0, 1)),
                SideOf(pipes.branch, Krx3DPoint(0, c.y - c.rb, 20), Krx3DVector(0, -1, 0)), c.continuity,
                m.tolerance));
            driver.withPick = false;
            const HevKrRefPtr<FigureSetRun> op = HevKrMakeRef<FigureSetRun>(share);
            driver.SetUp(*op, pipes.main, pipes.branch, Holder(), true);
            int trimmed = -1;
            const bool ran = op->Run(trimmed);
            const std::string said = ErrorsSaid();
            std::printf("%-64s %s\n", name, ran ? "built" : ("refused (" + said + ")").c_str());
            if (share <= 1.0 + 1e-9) {
                EXPECT_TRUE(ran) << said;
                EXPECT_EQ(trimmed, 3);
                EXPECT_TRUE(op->filletResult);
                continue;
            }
            EXPECT_FALSE(ran);
            EXPECT_EQ(trimmed, 0);
            EXPECT_FALSE(op->filletResult);
            EXPECT_NE(said.find("FilletNotWithinTolerance"), std::string::npos) << said;
            const HevKrRefPtr<HevKrErrorMessage> last =
                HevKrErrorMsgHandler::Instance()->GetLastMessage(HevKrMessageError);
            ASSERT_TRUE(last);
            ASSERT_EQ(last->GetArgumentCount(), 2);
            EXPECT_NEAR(std::stod(ToUtf8StdString(last->GetArgumentList()[0])), share * m.tolerance,
                        1e-5 * m.tolerance);
            EXPECT_NEAR(std::stod(ToUtf8StdString(last->GetArgumentList()[1])), m.tolerance, 1e-9);
            EXPECT_EQ(FiguresOf(pipes.main).areas, mainBefore.areas);
            EXPECT_EQ(FiguresOf(pipes.branch).areas, branchBefore.areas);
        }
    }
}

namespace {

// The run with one trimmed support moved off the fillet before the fillet
// and the supports are joined: its surfaces lifted along z by `lift`, so
// that the fillet leaves that support along their contact by as much
// while everything else (the fillet's own seams, the support's own edges)
// stays as built.
class LiftedSupportRun : public HevKrTopFilletOperator310 {
public:
    explicit LiftedSupportRun(double by) : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()), lift(by) {}
    bool CompleteResult(RunLists& lists, int& trimStatus) override {
        const HevKrRefPtr<HevKrTopBody> body(support1Trimmed);
        const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
        ON_Brep* brep = impl != nullptr ? impl->GetBrep().object : nullptr;
        if (brep != nullptr) {
            const ON_Xform up = ON_Xform::TranslationTransformation(ON_3dVector(0, 0, lift));
            lifted = brep->Transform(up);
        }
        return HevKrTopFilletOperator310::CompleteResult(lists, trimStatus);
    }
    double lift;
    bool lifted = false;
};

// The run of the post on `floor` at r 2, continuity 1, with the trimmed
// floor lifted by `lift` before the join.
HevKrRefPtr<LiftedSupportRun> RunLifted(const Holder& floor, const Holder& post, double lift, double tolerance,
                                        bool& ran, int& trimmed) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(
        2.0, SideOf(floor, Krx3DPoint(20, 20, 0), Krx3DVector(0, 0, 1)),
        SideOf(post, Krx3DPoint(8, 0, 15), Krx3DVector(1, 0, 0)), 1, tolerance));
    driver.withPick = false;
    const HevKrRefPtr<LiftedSupportRun> op = HevKrMakeRef<LiftedSupportRun>(lift);
    driver.SetUp(*op, floor, post, Holder(), true);
    trimmed = -1;
    ran = op->Run(trimmed);
    return op;
}

// Whether a "FilletSeamApart" posted names a point `at` accepts.
bool SeamApartNamed(const std::function<bool(double, double, double)>& at) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(HevKrMessageError, messages);
    bool named = false;
    for (const auto& m : messages) {
        if (m->GetId() == nullptr || std::string(m->GetId()) != "FilletSeamApart") continue;
        if (m->GetArgumentCount() != 1) return false;
        double x = 0, y = 0, z = 0;
        const std::string text = ToUtf8StdString(m->GetArgumentList()[0]);
        if (std::sscanf(text.c_str(), "(%lf, %lf, %lf)", &x, &y, &z) != 3) return false;
        named = at(x, y, z);
    }
    return named;
}

}  // namespace

// A fillet that leaves its support along the contact by more than the
// tolerance is refused, naming the place ("FilletSeamApart"), nothing
// handed out and both supports as they were: a post on a floor, the
// trimmed floor lifted by 1.5 and 3 times the tolerance before the join
// (the join itself bridges that). Lifted by 0.3 of the tolerance, the
// contact is still within it and the run builds.
TEST_F(FilletEverySeam, AFilletApartFromItsSupportAlongTheContactIsRefusedSayingWhere) {
    const struct {
        double tolerance, lift;
        bool refused;
    } cases[] = {{0.01, 1.5, true}, {0.001, 1.5, true}, {0.001, 3.0, true}, {0.01, 0.3, false}, {0.001, 0.3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tolerance " << c.tolerance << ", lifted by " << c.lift);
        const double o[3] = {-30, -30, 0}, ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0};
        const Holder floor(UtilityTest::SurfaceBody(fillet_test::MakePlane(o, ux, uy, 0, 60, 0, 60)));
        const Holder post(UtilityTest::SurfaceBody(fillet_pairs::PostSurface(8.0, 30.0)));
        const Figures floorBefore = FiguresOf(floor), postBefore = FiguresOf(post);
        bool ran = false;
        int trimmed = -1;
        const HevKrRefPtr<LiftedSupportRun> op = RunLifted(floor, post, c.lift * c.tolerance, c.tolerance, ran, trimmed);
        ASSERT_TRUE(op->lifted) << "no trimmed floor";
        const std::string said = ErrorsSaid();
        if (!c.refused) {
            EXPECT_TRUE(ran) << said;
            EXPECT_EQ(trimmed, 3);
            continue;
        }
        EXPECT_FALSE(ran);
        EXPECT_EQ(trimmed, 0);
        EXPECT_FALSE(op->filletResult);
        EXPECT_FALSE(op->support1Trimmed);
        EXPECT_FALSE(op->support2Trimmed);
        EXPECT_EQ(FiguresOf(floor).areas, floorBefore.areas);
        EXPECT_EQ(FiguresOf(post).areas, postBefore.areas);
        // The message names a point of the contact on the floor: at the
        // contact circle's radius 8 + r, at the lifted floor's height.
        EXPECT_TRUE(SeamApartNamed([](double x, double y, double z) {
            return std::fabs(std::hypot(x, y) - 10.0) < 0.01 && std::fabs(z) < 0.01;
        })) << said;
    }
}

// The supports' own opening excuses a seam only beside it: on a floor of
// two panels 0.05 apart (the fillet bridging the slit, its contact apart
// from the panels near the slit by about half its width), the trimmed
// floor lifted by 1.5 times the tolerance before the join leaves the
// fillet apart from the floor all along the contact, which is refused
// saying where, away from the slit; not lifted, the run builds.
TEST_F(FilletEverySeam, ASeamApartAwayFromTheSupportsOwnOpeningIsRefused) {
    const double slit = 0.05, tolerance = 0.01;
    for (const double lift : {0.0, 1.5}) {
        SCOPED_TRACE(testing::Message() << "lifted by " << lift);
        const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0};
        const double left[3] = {-30, -30, 0}, right[3] = {slit / 2.0, -30, 0};
        const std::vector<HevKrRefPtr<KrxNurbsDiPar>> panels{
            fillet_test::MakePlane(left, ux, uy, 0, 30 - slit / 2.0, 0, 60),
            fillet_test::MakePlane(right, ux, uy, 0, 30 - slit / 2.0, 0, 60)};
        const Holder floor(fillet_pairs::JoinedFaces(panels));
        ASSERT_TRUE(floor);
        const Holder post(UtilityTest::SurfaceBody(fillet_pairs::PostSurface(8.0, 30.0)));
        const Figures floorBefore = FiguresOf(floor), postBefore = FiguresOf(post);
        bool ran = false;
        int trimmed = -1;
        const HevKrRefPtr<LiftedSupportRun> op = RunLifted(floor, post, lift * tolerance, tolerance, ran, trimmed);
        const std::string said = ErrorsSaid();
        if (lift == 0.0) {
            EXPECT_TRUE(ran) << said;
            EXPECT_EQ(trimmed, 3);
            continue;
        }
        ASSERT_TRUE(op->lifted) << "no trimmed floor";
        EXPECT_FALSE(ran);
        EXPECT_FALSE(op->filletResult);
        EXPECT_EQ(FiguresOf(floor).areas, floorBefore.areas);
        EXPECT_EQ(FiguresOf(post).areas, postBefore.areas);
        // On the contact circle, farther from the slit than three of its
        // widths.
        EXPECT_TRUE(SeamApartNamed([&](double x, double y, double) {
            return std::fabs(std::hypot(x, y) - 10.0) < 0.02 && std::fabs(x) > 3.0 * slit;
        })) << said;
    }
}

}  // namespace every_seam

namespace every_seam {
namespace {

// How far the fillet's faces of a result (those on neither support, by
// `onASupport`) lie from the rolling ball's fillet, where farthest: each
// face sampled on a 121 x 121 grid inside its trims (the sections round a
// ring lie about half as close), each point's distance from the
// ball's centre path (`centreDistance`) less the ball's radius; where it is
// largest goes to where.
double OffTheBallDensely(const TopoDS_Shape& shape, double r, const std::function<bool(const gp_Pnt&)>& onASupport,
                         const std::function<double(const gp_Pnt&)>& centreDistance, gp_Pnt& where) {
    return fillet_figures::FarthestOverFreeFaces(
        shape, 120, onASupport, [&](const gp_Pnt& p) { return std::fabs(centreDistance(p) - r); }, where);
}

// Round a post of radius R about the z axis on the floor z = 0 the ball's
// centre runs on the circle of radius R + r at height r.
double OffTheTorus(const TopoDS_Shape& shape, double R, double r, gp_Pnt& where) {
    return OffTheBallDensely(
        shape, r,
        [&](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6 || std::fabs(std::hypot(p.X(), p.Y()) - R) < 1e-5; },
        [&](const gp_Pnt& p) { return std::hypot(std::hypot(p.X(), p.Y()) - (R + r), p.Z() - r); }, where);
}

// Round crossing pipes the centre path in closed form (CentreAt): the
// nearest of 360 points round the branch, then a golden-section search.
double OffTheRing(const tilted_branch_axes::Ring& m, const TopoDS_Shape& shape, gp_Pnt& where) {
    const int steps = 360;
    const tilted_branch_axes::CentrePath centre(m);
    std::vector<double> path(3 * steps);
    for (int i = 0; i < steps; ++i) centre.At(2.0 * M_PI * i / steps, &path[size_t(3 * i)]);
    return OffTheBallDensely(
        shape, m.r,
        [&](const gp_Pnt& p) {
            return std::fabs(std::hypot(p.Y(), p.Z()) - m.mainRadius) < 1e-5 ||
                   std::fabs(std::hypot(p.X(), p.Y() - m.offset) - m.branchRadius) < 1e-5;
        },
        [&](const gp_Pnt& p) {
            const double q[3] = {p.X(), p.Y(), p.Z()};
            int nearest = 0;
            double squared = 1e300;
            for (int t = 0; t < steps; ++t) {
                const double* c = &path[size_t(3 * t)];
                const double d = (q[0] - c[0]) * (q[0] - c[0]) + (q[1] - c[1]) * (q[1] - c[1]) +
                                 (q[2] - c[2]) * (q[2] - c[2]);
                if (d < squared) squared = d, nearest = t;
            }
            double a = 2.0 * M_PI * (nearest - 1) / steps, b = 2.0 * M_PI * (nearest + 1) / steps;
            for (int it = 0; it < 32; ++it) {
                const double c = a + (b - a) * 0.382, d = a + (b - a) * 0.618;
                if (centre.DistanceAt(c, q) < centre.DistanceAt(d, q)) {
                    b = d;
                } else {
                    a = c;
                }
            }
            return std::min(std::sqrt(squared), centre.DistanceAt(0.5 * (a + b), q));
        },
        where);
}

// The four ways a run is set up here: as the fillet feature sets the
// operator up, at 0.01 and at 0.001, and as the host's dialog sets it up,
// at the feature's 0.01 and at the dialog's own 0.001 and a tenth of a
// degree.
struct RingSetUp {
    bool hostsDialog;
    double tolerance;
};
constexpr RingSetUp kSetUps[] = {{false, 0.01}, {false, 0.001}, {true, 0.01}, {true, 0.001}};

FeatureRun RunSetUp(const RingSetUp& s, const Holder& first, const Holder& second, int sign1, int sign2, double r) {
    if (s.hostsDialog) {
        return fillet_feature::RunAsTheHostsDialog(first, second, sign1, sign2, r, 1, s.tolerance < 0.005);
    }
    return RunAt(first, second, sign1, sign2, r, 1, s.tolerance);
}

// A ring built is one body whose fillet lies within the tolerance of the
// rolling ball's (`off`, measured in closed form on the result) and whose
// own figure is within the tolerance too and no smaller than that measure
// (less a tenth of the tolerance: the closed form and the run's
// sections differ by the contacts' own tolerance); a ring refused says why
// and leaves both supports as they were. Returns whether it was built.
bool ExpectOnTheBallOrRefused(const char* name, const FeatureRun& run, const RingSetUp& s, const Holder& first,
                              const Figures& firstBefore, const Holder& second, const Figures& secondBefore,
                              const std::function<double(const TopoDS_Shape&, gp_Pnt&)>& offTheBall) {
    SCOPED_TRACE(name);
    const std::string said = ErrorsSaid();
    if (!run.ran) {
        std::printf("%-60s refused (%s)\n", name, said.c_str());
        ExpectRefusedLeavingSupports(run, said, first, firstBefore, second, secondBefore);
        return false;
    }
    const Figures f = FiguresOf(run.op->filletResult);
    EXPECT_TRUE(f.converted);
    if (!f.converted) return true;
    EXPECT_EQ(f.shells, 1);
    EXPECT_EQ(run.trimmed, 3);
    gp_Pnt where;
    const double off = offTheBall(f.shape, where);
    const double figure = run.op->resultDeviation;
    std::printf("%-60s off the ball %.6f at (%.3f, %.3f, %.3f), the run's figure %.6f\n", name, off, where.X(),
                where.Y(), where.Z(), figure);
    EXPECT_LE(off, s.tolerance) << "at (" << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
    EXPECT_LE(figure, s.tolerance);
    EXPECT_GE(figure, off - 0.1 * s.tolerance) << "the run reports its fillet closer to the ball than it is";
    return true;
}

}  // namespace

// Rings fitted round crossing pipes and round posts on a floor, over
// branch radii, offsets, ball radii and both pipes' seams, each run as the
// feature and as the host's dialog set it up at both tolerances: a fit held
// at its sections' control points may lie farther off the fillet between
// them (the branch 9 at y 0, r 1, seams 135/90 at a thousandth read 0.000984
// by its fit and was handed out 0.00101 off the rolling ball; the branch 9 at
// y 0.5, r 2 as the host's dialog runs it at curvature continuity lay more
// than twice the tolerance off its sections between them). Every member is
// built within the tolerance of the rolling ball's fillet (closed-form centre
// path, 121 x 121 points a face), its own figure measuring that, or refused
// saying why.
TEST_F(FilletEverySeam, RingsRoundCrossingPipesLieOnTheRollingBallWithinTheirToleranceAsTheirFiguresSayOrAreRefused) {
    const Pipes pipes[] = {
        {9.0, 0.0, 1.0, 1, 135.0, 90.0}, {9.0, 0.5, 2.0, 1, 180.0, 0.0},  {9.0, 0.0, 2.0, 1, 270.0, 200.0},
        {9.5, 0.0, 1.0, 1, 45.0, 270.0}, {8.0, 0.5, 2.0, 1, 45.0, 270.0}, {8.0, 0.0, 1.0, 1, 180.0, 30.0},
        {7.0, 1.0, 1.5, 1, 300.0, 120.0}, {5.0, 0.5, 4.0, 1, 0.0, 0.0},   {5.0, 3.0, 1.0, 1, 225.0, 60.0},
        {2.0, 3.0, 2.0, 1, 90.0, 270.0}, {6.0, 2.0, 3.0, 1, 100.0, 330.0}, {9.5, 0.45, 2.0, 1, 150.0, 90.0},
        {9.4, 0.5, 2.0, 1, 60.0, 0.0},
    };
    int built = 0, runs = 0;
    for (const Pipes& c : pipes) {
        const PipePair pair = PipesOf(c);
        const Figures mainBefore = FiguresOf(pair.main), branchBefore = FiguresOf(pair.branch);
        const tilted_branch_axes::Ring ring{10.0, c.rb, c.y, 0.0, c.r, false};
        for (const RingSetUp& s : kSetUps) {
            char name[160];
            std::snprintf(name, sizeof name, "branch %g at y %g, r %g, seams %g/%g, %s at %g", c.rb, c.y, c.r,
                          c.mainSeam, c.branchSeam, s.hostsDialog ? "the host's dialog" : "the feature", s.tolerance);
            const FeatureRun run =
                RunSetUp(s, pair.main, pair.branch, SideOf(pair.main, Krx3DPoint(20, 0, 10), Krx3DVector(0, 0, 1)),
                         SideOf(pair.branch, Krx3DPoint(0, c.y - c.rb, 20), Krx3DVector(0, -1, 0)), c.r);
            ++runs;
            built += ExpectOnTheBallOrRefused(name, run, s, pair.main, mainBefore, pair.branch, branchBefore,
                                              [&](const TopoDS_Shape& shape, gp_Pnt& where) {
                                                  return OffTheRing(ring, shape, where);
                                              })
                         ? 1
                         : 0;
        }
    }
    std::printf("%d of %d rings round crossing pipes built\n", built, runs);
}

// The same round posts of several radii standing on a floor, their seams
// turned, against the quarter torus the rolling ball makes.
TEST_F(FilletEverySeam, RingsRoundPostsLieOnTheRollingBallWithinTheirToleranceAsTheirFiguresSayOrAreRefused) {
    int built = 0, runs = 0;
    const struct {
        double R, r, seam;
    } posts[] = {{8.0, 2.0, 0.0}, {8.0, 1.0, 90.0}, {12.0, 4.0, 200.0}, {12.0, 1.0, 33.0}, {3.0, 2.0, 300.0},
                 {5.0, 5.0, 135.0}};
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, o[3] = {-30, -30, 0};
    const Holder floor(UtilityTest::SurfaceBody(fillet_test::MakePlane(o, ux, uy, 0, 60, 0, 60)));
    for (const auto& c : posts) {
        const double a = c.seam * M_PI / 180.0;
        const Holder post(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
            Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1), Krx3DVector(std::cos(a), std::sin(a), 0),
            Krx3DVector(-std::sin(a), std::cos(a), 0), c.R, 0.0, 30.0)));
        const Figures floorBefore = FiguresOf(floor), postBefore = FiguresOf(post);
        for (const RingSetUp& s : kSetUps) {
            char name[160];
            std::snprintf(name, sizeof name, "post %g, r %g, seam %g, %s at %g", c.R, c.r, c.seam,
                          s.hostsDialog ? "the host's dialog" : "the feature", s.tolerance);
            const FeatureRun run =
                RunSetUp(s, floor, post, SideOf(floor, Krx3DPoint(20, 20, 0), Krx3DVector(0, 0, 1)),
                         SideOf(post, Krx3DPoint(c.R * std::cos(a + 1.0), c.R * std::sin(a + 1.0), 15),
                                Krx3DVector(std::cos(a + 1.0), std::sin(a + 1.0), 0)),
                         c.r);
            ++runs;
            built += ExpectOnTheBallOrRefused(name, run, s, floor, floorBefore, post, postBefore,
                                              [&](const TopoDS_Shape& shape, gp_Pnt& where) {
                                                  return OffTheTorus(shape, c.R, c.r, where);
                                              })
                         ? 1
                         : 0;
        }
    }
    std::printf("%d of %d rings round posts built\n", built, runs);
}

}  // namespace every_seam

namespace every_seam {
namespace {

// The run as the feature sets it up (or, with `hostsDialog`, as the host's
// dialog does: at a tolerance below 0.005 with the dialog's own fitting
// settings and a tenth of a degree), the fillet tangent to the first
// support (continuity1) or curvature-continuous with it, and the same for
// the second on its own.
FeatureRun RunAtContinuities(const Holder& first, const Holder& second, int sign1, int sign2, double radius,
                             int continuity1, int continuity2, bool hostsDialog, double tolerance) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    fillet_feature::Settings settings =
        fillet_feature::ConstantRadiusSettings(radius, sign1, sign2, continuity1, tolerance);
    settings.continuity2 = continuity2;
    if (hostsDialog) fillet_feature::AsTheHostsDialog(settings);
    fillet_feature::Driver driver(settings);
    driver.withPick = false;
    FeatureRun run;
    run.op = HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    driver.SetUp(*run.op, first, second, Holder(), true);
    if (hostsDialog && tolerance < 0.005) {
        const double tenth = 0.1 * M_PI / 180.0;
        run.op->SetParameters(6, 0, tolerance, 0.1, 0, 1.0, tenth, tenth, 0, 0.1, 3, 2, 0, 0, false, 0, 0);
        run.op->SetTolerances(2.0, 0.5, 0.01, 1.0);
    }
    if (hostsDialog) fillet_feature::AsTheHostsDialog(*run.op);
    run.ran = run.op->Run(run.trimmed);
    return run;
}

}  // namespace

// Crossing pipes with the fillet tangent to one pipe and curvature-
// continuous with the other, both ways round: where the branch touches the
// main pipe's side (9.5 at y 0.5), the section at the point where both
// contacts meet got the tangent circle's count of control points while the
// sections beside it had the mixed section's, the strip's rows parted in
// length, and the ring was refused as not fitted. A section's continuity
// at each end does not move its contacts: each member is built as one valid
// shell with the free boundary of the whole ring (both main ends and the
// branch's top circle), every edge within the tolerance at 20,000 steps
// (OpenCASCADE's reading and our own body's), trimmed on both pipes, and
// its contacts on the rolling ball's (every point of an edge between the
// fillet and a pipe, 401 an edge, within the tolerance of the ball's
// radius from its closed-form centre path); or, where marked, refused
// saying why with nothing handed out and both pipes as they were.
TEST_F(FilletEverySeam, CrossingPipesAtDifferentContinuitiesOnTheirTwoPipesAreBuiltWholeOrRefused) {
    const struct {
        double rb, y, r;
        int mainContinuity, branchContinuity;
        double mainSeam, branchSeam, tolerance;
        bool hostsDialog, mayRefuse;
    } members[] = {
        // Touching the main pipe's side at a point.
        {9.5, 0.5, 1.0, 1, 2, 0.0, 0.0, 0.01, true, false},
        {9.5, 0.5, 2.0, 1, 2, 0.0, 0.0, 0.01, false, false},
        {9.5, 0.5, 1.0, 2, 1, 0.0, 0.0, 0.01, false, false},
        {9.5, 0.5, 2.0, 2, 1, 180.0, 0.0, 0.01, true, false},
        {9.5, 0.5, 2.0, 1, 2, 180.0, 90.0, 0.001, true, false},
        {9.5, 0.5, 1.0, 1, 2, 0.0, 0.0, 0.001, false, false},
        {9.3, 0.7, 2.0, 1, 2, 45.0, 0.0, 0.01, false, false},
        {9.6, 0.4, 3.0, 1, 2, 0.0, 0.0, 0.01, true, false},
        {9.0, 1.0, 2.0, 2, 1, 300.0, 30.0, 0.01, false, false},
        // The main seam at 90 degrees at a thousandth (refused for the
        // seams apart before the contact beside the point was re-laid).
        {9.5, 0.5, 1.0, 1, 2, 90.0, 0.0, 0.001, true, false},
        // Short of touching and well inside.
        {9.5, 0.0, 1.0, 1, 2, 0.0, 0.0, 0.01, false, false},
        {9.5, 0.0, 2.0, 2, 1, 90.0, 0.0, 0.001, true, false},
        {9.0, 0.5, 2.0, 1, 2, 0.0, 0.0, 0.01, true, false},
        {9.0, 0.0, 1.0, 2, 1, 180.0, 200.0, 0.01, false, false},
        {8.0, 0.5, 2.0, 1, 2, 45.0, 270.0, 0.001, false, false},
        {6.0, 2.0, 3.0, 2, 1, 100.0, 330.0, 0.01, true, false},
    };
    for (const auto& e : members) {
        char name[160];
        std::snprintf(name, sizeof name, "branch %g at y %g, r %g, c%d/c%d, seams %g/%g, %s at %g", e.rb, e.y, e.r,
                      e.mainContinuity, e.branchContinuity, e.mainSeam, e.branchSeam,
                      e.hostsDialog ? "the host's dialog" : "the feature", e.tolerance);
        SCOPED_TRACE(name);
        const Pipes c{e.rb, e.y, e.r, e.mainContinuity, e.mainSeam, e.branchSeam};
        const PipePair pipes = PipesOf(c);
        const Figures mainBefore = FiguresOf(pipes.main), branchBefore = FiguresOf(pipes.branch);
        const FeatureRun run = RunAtContinuities(
            pipes.main, pipes.branch, SideOf(pipes.main, Krx3DPoint(20, 0, 10), Krx3DVector(0, 0, 1)),
            SideOf(pipes.branch, Krx3DPoint(0, c.y - c.rb, 20), Krx3DVector(0, -1, 0)), e.r, e.mainContinuity,
            e.branchContinuity, e.hostsDialog, e.tolerance);
        if (!run.ran) {
            const std::string said = ErrorsSaid();
            std::printf("%-72s refused (%s)\n", name, said.c_str());
            EXPECT_TRUE(e.mayRefuse) << "refused: " << said;
            EXPECT_FALSE(said.empty()) << "a refusal says why";
            EXPECT_EQ(run.trimmed, 0);
            EXPECT_FALSE(run.op->filletResult);
            EXPECT_EQ(FiguresOf(pipes.main).areas, mainBefore.areas);
            EXPECT_EQ(FiguresOf(pipes.branch).areas, branchBefore.areas);
            continue;
        }
        EXPECT_EQ(run.trimmed, 3);
        std::string why;
        const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
        if (shape.IsNull()) {
            ADD_FAILURE() << "the body does not convert: " << why;
            continue;
        }
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        gp_Pnt at;
        const double reader = DenseReaderSeam(shape, 20000, at);
        EXPECT_LT(reader, e.tolerance) << "apart at (" << at.X() << ", " << at.Y() << ", " << at.Z() << ")";
        const double own = DenseOwnSeam(run.op->filletResult, 20000, at);
        EXPECT_LT(own, e.tolerance) << "apart at (" << at.X() << ", " << at.Y() << ", " << at.Z() << ")";
        const Figures f = fillet_figures::FiguresOfShape(shape);
        EXPECT_EQ(f.shells, 1);
        const double freeBoundary = 4.0 * M_PI * 10.0 + 2.0 * M_PI * c.rb;
        EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3 * freeBoundary);
        // The contacts against the ball's.
        const double rb = c.rb, y = c.y;
        const auto onSupport = [rb, y](const gp_Pnt& p) {
            return std::fabs(std::hypot(p.Y(), p.Z()) - 10.0) < 1e-5 ||
                   std::fabs(std::hypot(p.X(), p.Y() - y) - rb) < 1e-5;
        };
        const tilted_branch_axes::Ring ring{10.0, c.rb, c.y, 0.0, c.r, false};
        std::vector<Krx3DVector> path;
        for (int i = 0; i < 360; ++i) path.push_back(tilted_branch_axes::CentreAt(ring, 2.0 * M_PI * i / 360));
        double offBall = 0.0;
        gp_Pnt where;
        int contactEdges = 0;
        fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0,
                                                     const TopoDS_Face& f1) {
            if (onSupport(MiddleOf(f0)) == onSupport(MiddleOf(f1))) return;
            ++contactEdges;
            const BRepAdaptor_Curve curve(edge);
            const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
            for (int i = 0; i <= 400; ++i) {
                const gp_Pnt p = curve.Value(t0 + (t1 - t0) * i / 400.0);
                const Krx3DVector q(p.X(), p.Y(), p.Z());
                const double off = std::fabs(tilted_branch_axes::DistanceFromCentrePath(ring, path, q) - c.r);
                if (off > offBall) offBall = off, where = p;
            }
        });
        std::printf("%-72s built; seams %.2e / %.2e, %d contact edges %.2e off the ball's, fillet %.3f\n", name,
                    reader, own, contactEdges, offBall,
                    AreaWhere(f, [&](const gp_Pnt& p) { return !onSupport(p); }));
        EXPECT_GE(contactEdges, 2);
        EXPECT_LE(offBall, e.tolerance) << "at (" << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
    }
}

}  // namespace every_seam

namespace every_seam {
namespace {

// What a run of touching pipes as the host's dialog sets it up came to:
// built or refused (what it said), its trim status, and of a result built
// the degrees of the branch's axis its contacts go round (one-degree bins
// of 720 points an edge), the main pipe's, the branch's and the fillet's
// areas, the free boundary and the shells, as OpenCASCADE reads the body.
struct DialogOutcome {
    bool ran = false;
    std::string said;
    int trimmed = 0, degrees = 0, shells = 0;
    bool valid = false;
    std::array<double, 3> areas{};
    double freeBoundary = 0.0;
    // How far the body's vertex nearest the touching point (0, 10, 0) lies
    // from it.
    double touchingVertex = -1.0;
    // The run's own figures: the largest turn of the normals its fit read
    // at the contacts, against the normal tolerance it was given.
    double normalsFigure = -1.0, normalTolerance = 0.0;
    // Where asked, the largest turn of the fillet's normals from the pipes'
    // along the contacts as read apart from the run (TrueContactNormalAngle,
    // down to where the fillet is a tenth of the tolerance wide), and where.
    double contactNormals = -1.0;
    gp_Pnt contactNormalsAt;
};

double TrueContactNormalAngle(const TopoDS_Shape& shape, const Pipes& c, int steps, double narrow, gp_Pnt& where);

DialogOutcome RunAsTheHostsDialog(const Pipes& c, int continuity2, double tolerance, bool readNormals = false) {
    DialogOutcome out;
    const PipePair pipes = PipesOf(c);
    const Figures mainBefore = FiguresOf(pipes.main), branchBefore = FiguresOf(pipes.branch);
    const FeatureRun run = RunAtContinuities(
        pipes.main, pipes.branch, SideOf(pipes.main, Krx3DPoint(20, 0, 10), Krx3DVector(0, 0, 1)),
        SideOf(pipes.branch, Krx3DPoint(0, c.y - c.rb, 20), Krx3DVector(0, -1, 0)), c.r, c.continuity, continuity2,
        true, tolerance);
    out.ran = run.ran;
    out.trimmed = run.trimmed;
    out.normalsFigure = run.op->resultAngleDeviation;
    out.normalTolerance = run.op->normalTolerance;
    if (!run.ran) {
        out.said = ErrorsSaid();
        ExpectRefusedLeavingSupports(run, out.said, pipes.main, mainBefore, pipes.branch, branchBefore);
        return out;
    }
    std::string why;
    const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
    if (shape.IsNull()) {
        ADD_FAILURE() << "the body does not convert: " << why;
        return out;
    }
    out.valid = BRepCheck_Analyzer(shape).IsValid();
    const double rb = c.rb, y = c.y;
    const auto onMain = [](const gp_Pnt& p) { return std::fabs(std::hypot(p.Y(), p.Z()) - 10.0) < 1e-5; };
    const auto onBranch = [rb, y](const gp_Pnt& p) { return std::fabs(std::hypot(p.X(), p.Y() - y) - rb) < 1e-5; };
    const auto onSupport = [&](const gp_Pnt& p) { return onMain(p) || onBranch(p); };
    const Figures f = fillet_figures::FiguresOfShape(shape);
    out.shells = f.shells;
    out.freeBoundary = f.freeBoundary;
    out.areas = {AreaWhere(f, onMain), AreaWhere(f, onBranch),
                 AreaWhere(f, [&](const gp_Pnt& p) { return !onSupport(p); })};
    std::array<char, 360> bins{};
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0,
                                                 const TopoDS_Face& f1) {
        if (onSupport(MiddleOf(f0)) == onSupport(MiddleOf(f1))) return;
        const BRepAdaptor_Curve curve(edge);
        const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
        for (int i = 0; i <= 720; ++i) {
            const gp_Pnt p = curve.Value(t0 + (t1 - t0) * i / 720.0);
            const double a = std::atan2(p.Y() - y, p.X()) * 180.0 / M_PI;
            bins[size_t(std::clamp(int(std::floor(a + 360.0)) % 360, 0, 359))] = 1;
        }
    });
    for (const char b : bins) out.degrees += b;
    if (readNormals) out.contactNormals = TrueContactNormalAngle(shape, c, 20000, 0.1 * tolerance, out.contactNormalsAt);
    const gp_Pnt touching(0.0, 10.0, 0.0);
    for (TopExp_Explorer v(shape, TopAbs_VERTEX); v.More(); v.Next()) {
        const double d = BRep_Tool::Pnt(TopoDS::Vertex(v.Current())).Distance(touching);
        if (out.touchingVertex < 0.0 || d < out.touchingVertex) out.touchingVertex = d;
    }
    return out;
}

}  // namespace

// Crossing pipes whose sides touch at a point (a branch rb at y = 10 - rb
// touches the main pipe at (0, 10, 0), where the fillet's section closes to
// that point), run as the host's dialog sets the operator up, at its
// tolerances (0.001 and a tenth of a degree) and at the feature's 0.01,
// the main pipe's seam turned round its axis: a closed face's own seam may
// cross the contact anywhere, and each member is what the same pipes give
// with the main seam on the bottom line, away from the ring. Where the
// rail of a strip curls into the touching point, the support's trim along
// it turned its pace between two of the even steps the contact's re-lay
// read it at (0.0098 apart within the last 0.2 % of the branch's contact,
// read as 0.00011), so the re-lay gave it up as already laid and the run
// was refused "FilletSeamApart" (the main seam at 45, 90, 150 or 270
// degrees at r 1, 165 at c2, 75 at r 1.5). The strip that ends at the
// touching point closes to it, its two sides meeting there at 5 to 15
// degrees (5.5 at r 1, 12 at r 1.5, 15 at r 2): a sample of one side 2.2
// to 2.5 tolerances of the join from that corner lay within the join's
// tolerance of the other side, the join took the sides for edges running
// along each other and left the body to sewing, which failed at the
// strip's pole (the main seam at 30 degrees at r 1, 105 at r 1.5, 15 at
// r 2, c2 at a thousandth; refused "FilletNotJoinedToSupports", or, after
// the closer fits, "FilletNormalsApartAtContact"). Where a rail curls into
// that point the join's march of feet along the support's contact edge
// stuck at the edge's end, read the two as 17 to 18 apart and left them to
// sewing too (branch 9.45, r 1, 165 and 255 degrees; 9.55, r 2, c2, 270).
// Where the seam-away run is built, the member is built too with the same
// trim status and ring angle,
// one valid shell, its main pipe's, branch's and fillet's areas within
// 0.1 % of that run's and its free boundary too (both main ends and the
// branch's top circle, 2 (2 pi 10) + 2 pi rb); where that run is refused,
// the member is built or refused saying why, the pipes as they were.
TEST_F(FilletEverySeam, CrossingPipesTouchingAtAPointAsTheHostsDialogSetsThemUpAreBuiltAsWithTheSeamAway) {
    const struct {
        double rb, y, r;
        int continuity, continuity2;
        double tolerance, mainSeam;
    } members[] = {
        {9.5, 0.5, 1.0, 1, 2, 0.001, 90.0},   {9.5, 0.5, 1.0, 2, 1, 0.001, 90.0},
        {9.5, 0.5, 1.0, 1, 1, 0.001, 45.0},   {9.5, 0.5, 1.0, 1, 1, 0.001, 150.0},
        {9.5, 0.5, 1.0, 1, 1, 0.001, 270.0},  {9.5, 0.5, 1.0, 2, 2, 0.001, 165.0},
        {9.5, 0.5, 1.5, 2, 2, 0.001, 75.0},   {9.5, 0.5, 1.5, 1, 1, 0.001, 300.0},
        {9.45, 0.55, 1.0, 1, 1, 0.001, 210.0}, {9.45, 0.55, 1.0, 2, 2, 0.001, 330.0},
        {9.55, 0.45, 2.0, 1, 1, 0.001, 255.0}, {9.55, 0.45, 2.0, 2, 2, 0.001, 135.0},
        {9.5, 0.5, 1.0, 1, 1, 0.01, 345.0},   {9.5, 0.5, 1.0, 2, 2, 0.01, 225.0},
        {9.5, 0.5, 1.0, 1, 1, 0.001, 15.0},   {9.5, 0.5, 1.5, 2, 2, 0.001, 120.0},
        // The sides of the strip closing to the touching point taken for
        // edges along each other, and their neighbours.
        {9.5, 0.5, 1.0, 1, 1, 0.001, 30.0},   {9.5, 0.5, 1.5, 2, 2, 0.001, 105.0},
        {9.5, 0.5, 1.5, 2, 2, 0.001, 90.0},   {9.55, 0.45, 2.0, 2, 2, 0.001, 15.0},
        {9.55, 0.45, 2.0, 2, 2, 0.001, 0.0},  {9.55, 0.45, 2.0, 2, 2, 0.001, 30.0},
        // The feet marched along a contact edge stuck at its curled end.
        {9.45, 0.55, 1.0, 1, 1, 0.001, 165.0}, {9.45, 0.55, 1.0, 1, 1, 0.001, 255.0},
        {9.45, 0.55, 1.0, 1, 1, 0.001, 240.0}, {9.55, 0.45, 2.0, 2, 2, 0.001, 270.0},
        {9.55, 0.45, 2.0, 1, 1, 0.001, 90.0}, {9.55, 0.45, 2.0, 1, 1, 0.001, 120.0},
        // Found by a sweep of the main seam every 15 degrees over the three
        // branches, r 1, 1.5 and 2, c1 and c2.
        {9.5, 0.5, 2.0, 2, 2, 0.001, 0.0},    {9.55, 0.45, 1.0, 1, 1, 0.001, 165.0},
        // The strips that close to the touching point fitted to within a
        // share of the tolerance of it (0.00025 at 0.01), their joint
        // landing 0.00013 beside it, inside the branch face whose bottom
        // edge runs through the point: the branch's trim opened there
        // ("TrimmingSupport2Fails", or "FilletFaceBoundaryOpen" at r 1).
        {9.55, 0.45, 2.0, 1, 1, 0.01, 105.0}, {9.55, 0.45, 1.5, 2, 2, 0.01, 105.0},
        {9.55, 0.45, 2.0, 2, 2, 0.001, 75.0}, {9.55, 0.45, 2.0, 2, 2, 0.01, 75.0},
        {9.5, 0.5, 1.0, 1, 1, 0.001, 0.0},    {9.45, 0.55, 1.0, 1, 1, 0.001, 0.0},
    };
    const double away = 180.0;
    // The seam-away run of each set of pipes, run once.
    std::map<std::array<double, 6>, DialogOutcome> awayRuns;
    for (const auto& e : members) {
        char name[160];
        std::snprintf(name, sizeof name, "branch %g at y %g, r %g, c%d/c%d, main seam %g, at %g", e.rb, e.y, e.r,
                      e.continuity, e.continuity2, e.mainSeam, e.tolerance);
        SCOPED_TRACE(name);
        const std::array<double, 6> key{e.rb, e.y, e.r, double(e.continuity), double(e.continuity2), e.tolerance};
        if (awayRuns.count(key) == 0) {
            SCOPED_TRACE("the main seam away from the ring");
            awayRuns[key] = RunAsTheHostsDialog({e.rb, e.y, e.r, e.continuity, away, 0.0}, e.continuity2, e.tolerance);
        }
        const DialogOutcome& reference = awayRuns[key];
        const DialogOutcome ours =
            RunAsTheHostsDialog({e.rb, e.y, e.r, e.continuity, e.mainSeam, 0.0}, e.continuity2, e.tolerance);
        std::printf("%-64s %s; seam away %s\n", name, ours.ran ? "built" : ("refused (" + ours.said + ")").c_str(),
                    reference.ran ? "built" : ("refused (" + reference.said + ")").c_str());
        if (!reference.ran) {
            if (ours.ran) {
                EXPECT_EQ(ours.trimmed, 3);
                EXPECT_TRUE(ours.valid);
                EXPECT_EQ(ours.shells, 1);
            }
            continue;
        }
        // The seam-away run against the closed form of the free boundary.
        const double freeBoundary = 4.0 * M_PI * 10.0 + 2.0 * M_PI * e.rb;
        EXPECT_NEAR(reference.freeBoundary, freeBoundary, 1e-3 * freeBoundary) << "the seam-away run";
        EXPECT_EQ(reference.degrees, 360) << "the seam-away run";
        EXPECT_TRUE(ours.ran) << "refused (" << ours.said << ") where the seam away from the ring builds it";
        if (!ours.ran) continue;
        EXPECT_EQ(ours.trimmed, reference.trimmed);
        EXPECT_TRUE(ours.valid);
        EXPECT_EQ(ours.shells, 1);
        EXPECT_EQ(ours.degrees, reference.degrees);
        EXPECT_NEAR(ours.freeBoundary, reference.freeBoundary, 1e-3 * reference.freeBoundary);
        const char* names[3] = {"main pipe", "branch", "fillet"};
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_GT(reference.areas[k], 0.0) << names[k];
            EXPECT_NEAR(ours.areas[k], reference.areas[k], 1e-3 * reference.areas[k]) << names[k];
        }
    }
}

// Crossing pipes touching at a point, of branches the table above does not
// hold (radius 8 to 9.6 at y = 10 - rb, so touching the main pipe at
// (0, 10, 0)), the main seam turned round its axis, r 1 to 2, the fillet
// tangent or curvature-continuous on each pipe, at 0.001 and 0.01, run as
// the host's dialog sets the operator up. Where the strips of the ring
// close to that point, they close on it: the point is where the two pipes
// touch, and a strip ending a share of the tolerance beside it left its
// joint inside the branch face whose bottom edge runs through the point,
// where the branch's trim opened (branch 9 at r 1, c2, 0.01: refused
// "TrimmingSupport2Fails" with the seam away as with it turned).
// Every member and its seam-away run (the main seam on the bottom line)
// are built: trimmed on both pipes, one valid shell round the whole ring
// with its free boundary (both main ends and the branch's top circle,
// 2 (2 pi 10) + 2 pi rb); the member with the seam-away run's ring angle,
// main pipe's, branch's and fillet's areas within 0.1 % of that run's; and
// in both, a vertex of the body within the tolerance of the touching point
// (where the strips meet there) lies on it within 1e-7.
TEST_F(FilletEverySeam, CrossingPipesTouchingAtAPointOfOtherBranchesCloseTheirStripsOnTheTouchingPoint) {
    const struct {
        double rb, y, r;
        int continuity, continuity2;
        double tolerance, mainSeam;
    } members[] = {
        {9.0, 1.0, 1.0, 2, 2, 0.01, 0.0},    {9.0, 1.0, 1.0, 2, 2, 0.01, 150.0}, {9.0, 1.0, 2.0, 1, 1, 0.001, 45.0},
        {9.4, 0.6, 1.0, 1, 1, 0.01, 270.0},  {9.4, 0.6, 1.5, 2, 2, 0.001, 105.0}, {9.4, 0.6, 2.0, 1, 2, 0.01, 330.0},
        {9.6, 0.4, 1.0, 1, 1, 0.001, 75.0},  {9.6, 0.4, 2.0, 2, 2, 0.01, 210.0}, {9.6, 0.4, 2.0, 2, 2, 0.01, 240.0},
        {9.6, 0.4, 1.5, 1, 1, 0.01, 15.0},   {8.0, 2.0, 1.0, 1, 1, 0.01, 120.0}, {8.0, 2.0, 2.0, 2, 2, 0.001, 300.0},
        {8.0, 2.0, 1.5, 2, 1, 0.01, 240.0},
    };
    const double away = 180.0;
    std::map<std::array<double, 6>, DialogOutcome> awayRuns;
    const auto expectOnThePoint = [](const DialogOutcome& o, double tolerance) {
        if (o.touchingVertex >= 0.0 && o.touchingVertex < tolerance) {
            EXPECT_LT(o.touchingVertex, 1e-7);
        }
    };
    for (const auto& e : members) {
        char name[160];
        std::snprintf(name, sizeof name, "branch %g at y %g, r %g, c%d/c%d, main seam %g, at %g", e.rb, e.y, e.r,
                      e.continuity, e.continuity2, e.mainSeam, e.tolerance);
        SCOPED_TRACE(name);
        const std::array<double, 6> key{e.rb, e.y, e.r, double(e.continuity), double(e.continuity2), e.tolerance};
        if (awayRuns.count(key) == 0) {
            SCOPED_TRACE("the main seam away from the ring");
            const DialogOutcome reference =
                RunAsTheHostsDialog({e.rb, e.y, e.r, e.continuity, away, 0.0}, e.continuity2, e.tolerance);
            awayRuns[key] = reference;
            EXPECT_TRUE(reference.ran) << "refused (" << reference.said << ")";
            if (reference.ran) {
                const double freeBoundary = 4.0 * M_PI * 10.0 + 2.0 * M_PI * e.rb;
                EXPECT_EQ(reference.trimmed, 3);
                EXPECT_TRUE(reference.valid);
                EXPECT_EQ(reference.shells, 1);
                EXPECT_EQ(reference.degrees, 360);
                EXPECT_NEAR(reference.freeBoundary, freeBoundary, 1e-3 * freeBoundary);
                expectOnThePoint(reference, e.tolerance);
            }
        }
        const DialogOutcome& reference = awayRuns[key];
        const DialogOutcome ours =
            RunAsTheHostsDialog({e.rb, e.y, e.r, e.continuity, e.mainSeam, 0.0}, e.continuity2, e.tolerance);
        std::printf("%-64s %s, vertex %.2g from the point; seam away %s\n", name,
                    ours.ran ? "built" : ("refused (" + ours.said + ")").c_str(), ours.touchingVertex,
                    reference.ran ? "built" : ("refused (" + reference.said + ")").c_str());
        ASSERT_TRUE(ours.ran) << "refused (" << ours.said << ")";
        EXPECT_EQ(ours.trimmed, 3);
        EXPECT_TRUE(ours.valid);
        EXPECT_EQ(ours.shells, 1);
        expectOnThePoint(ours, e.tolerance);
        if (!reference.ran) continue;
        EXPECT_EQ(ours.degrees, reference.degrees);
        EXPECT_NEAR(ours.freeBoundary, reference.freeBoundary, 1e-3 * reference.freeBoundary);
        const char* names[3] = {"main pipe", "branch", "fillet"};
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_GT(reference.areas[k], 0.0) << names[k];
            EXPECT_NEAR(ours.areas[k], reference.areas[k], 1e-3 * reference.areas[k]) << names[k];
        }
    }
}

}  // namespace every_seam

namespace every_seam {
namespace {

// A contact edge of a result: the edge, the fillet face along it and the
// pipe it runs on (0 the main pipe, 1 the branch).
struct ContactEdge {
    TopoDS_Edge edge;
    TopoDS_Face fillet;
    int support;
};

// The largest angle between the fillet's normal and its pipe's along every
// contact edge of the converted result, measured apart from the run: the
// fillet face's own normal at its curve of the edge against the pipe's
// closed-form normal at that point, at `steps` even samples an edge refined
// round the largest by golden section and a fine scan beside it. Where the
// fillet is narrower than `narrow` (the point lies within `narrow` of the
// other pipe's contact, a dense polyline of both contacts) the point is
// left out: the section there lies within half of it of one point and no
// tangent plane across it is held by anything. `where` is the point.
double TrueContactNormalAngle(const TopoDS_Shape& shape, const Pipes& c, int steps, double narrow, gp_Pnt& where) {
    const double rb = c.rb, y = c.y;
    const auto onMain = [](const gp_Pnt& p) { return std::fabs(std::hypot(p.Y(), p.Z()) - 10.0) < 1e-5; };
    const auto onBranch = [rb, y](const gp_Pnt& p) { return std::fabs(std::hypot(p.X(), p.Y() - y) - rb) < 1e-5; };
    std::vector<ContactEdge> contacts;
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        const gp_Pnt m0 = MiddleOf(f0), m1 = MiddleOf(f1);
        const bool s0 = onMain(m0) || onBranch(m0), s1 = onMain(m1) || onBranch(m1);
        if (s0 == s1) return;
        contacts.push_back({edge, s0 ? f1 : f0, onMain(s0 ? m0 : m1) ? 0 : 1});
    });
    // Each pipe's contact as a polyline of segments a quarter of `narrow`
    // long at most, filed in cells `narrow` wide by both ends: a point lies
    // within `narrow` of it only if a segment of a neighbouring cell does.
    std::vector<gp_Pnt> rails[2];
    std::vector<std::pair<size_t, size_t>> segments[2];
    for (const ContactEdge& e : contacts) {
        const BRepAdaptor_Curve curve(e.edge);
        const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
        double length = 0.0;
        for (int i = 0; i < 200; ++i) {
            length += curve.Value(t0 + (t1 - t0) * i / 200).Distance(curve.Value(t0 + (t1 - t0) * (i + 1) / 200));
        }
        const int count = std::clamp(int(std::ceil(4.0 * length / narrow)), 100, 400000);
        const size_t first = rails[e.support].size();
        for (int i = 0; i <= count; ++i) rails[e.support].push_back(curve.Value(t0 + (t1 - t0) * i / count));
        for (int i = 0; i < count; ++i) segments[e.support].push_back({first + size_t(i), first + size_t(i) + 1});
    }
    const auto cellOf = [narrow](const gp_Pnt& p, int dx, int dy, int dz) {
        const long long ix = (long long)std::floor(p.X() / narrow) + dx, iy = (long long)std::floor(p.Y() / narrow) + dy,
                        iz = (long long)std::floor(p.Z() / narrow) + dz;
        return (ix * 73856093LL) ^ (iy * 19349663LL) ^ (iz * 83492791LL);
    };
    std::unordered_map<long long, std::vector<size_t>> cells[2];
    for (int k = 0; k < 2; ++k) {
        for (size_t i = 0; i < segments[k].size(); ++i) {
            const long long a = cellOf(rails[k][segments[k][i].first], 0, 0, 0);
            const long long b = cellOf(rails[k][segments[k][i].second], 0, 0, 0);
            cells[k][a].push_back(i);
            if (b != a) cells[k][b].push_back(i);
        }
    }
    const auto near = [&](int k, const gp_Pnt& p) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto found = cells[k].find(cellOf(p, dx, dy, dz));
                    if (found == cells[k].end()) continue;
                    for (const size_t i : found->second) {
                        const gp_Pnt& a = rails[k][segments[k][i].first];
                        const gp_Vec ab(a, rails[k][segments[k][i].second]), ap(a, p);
                        const double l2 = ab.SquareMagnitude();
                        const double t = l2 > 0.0 ? std::clamp(ab.Dot(ap) / l2, 0.0, 1.0) : 0.0;
                        if (a.Translated(ab * t).Distance(p) < narrow) return true;
                    }
                }
        return false;
    };
    double largest = 0.0;
    for (const ContactEdge& e : contacts) {
        const BRepAdaptor_Surface sf(e.fillet);
        const BRepAdaptor_Curve2d cf(e.edge, e.fillet);
        const double t0 = cf.FirstParameter(), t1 = cf.LastParameter();
        const auto angleAt = [&](double t, gp_Pnt& p) {
            const gp_Pnt2d a = cf.Value(t);
            gp_Dir n;
            if (!fillet_figures::FaceNormal(sf, e.fillet, a.X(), a.Y(), p, n)) return -1.0;
            const gp_Vec radial = e.support == 0 ? gp_Vec(0, p.Y(), p.Z()) : gp_Vec(p.X(), p.Y() - y, 0);
            if (!(radial.Magnitude() > 1e-9)) return -1.0;
            const gp_Vec m = radial.Normalized();
            return std::atan2(gp_Vec(n).Crossed(m).Magnitude(), std::fabs(gp_Vec(n).Dot(m)));
        };
        const auto negated = [&](double t) {
            gp_Pnt p;
            const double angle = angleAt(t, p);
            return angle < 0.0 || near(1 - e.support, p) ? 0.0 : -angle;
        };
        double at = t0;
        double best = -KrxGoldenSection::ScannedMinimum(negated, t0, t1, steps, 60, &at), bestAt = at;
        for (int i = -20; i <= 20; ++i) {
            const double t = std::clamp(at + (t1 - t0) * i / (20.0 * steps), t0, t1);
            if (-negated(t) > best) best = -negated(t), bestAt = t;
        }
        if (best > largest) {
            largest = best;
            angleAt(bestAt, where);
        }
    }
    return largest;
}

// The pipes as the host's demo model builds them (each a ruled surface
// between two circles: the circle's parameter over [0, 2 pi], the ruling's
// over [0, 1]) and as its designer then turns and widens them: the main
// pipe turned about its axis, the branch scaled about its axis' foot to rb
// (its height with it).
HevKrRefPtr<KrxNurbsDiPar> RuledPipe(const Krx3DPoint& origin, const Krx3DVector& along, const Krx3DVector& first,
                                     const Krx3DVector& second, double R, double h0, double h1) {
    const double w = std::sqrt(0.5);
    std::vector<double> net;
    for (int k = 0; k <= 8; ++k) {
        const double angle = k * M_PI / 4.0;
        const double reach = k % 2 == 0 ? R : R * std::sqrt(2.0);
        const double weight = k % 2 == 0 ? 1.0 : w;
        const Krx3DVector radial = first * (reach * std::cos(angle)) + second * (reach * std::sin(angle));
        for (double h : {h0, h1}) {
            const Krx3DPoint p = origin + radial + along * h;
            net.insert(net.end(), {weight * p[0], weight * p[1], weight * p[2], weight});
        }
    }
    const double knots[5] = {0.0, 0.5 * M_PI, M_PI, 1.5 * M_PI, 2.0 * M_PI};
    const int mult[5] = {3, 2, 2, 2, 3};
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, KrxKnotVector(3, 5, knots, mult), fillet_test::BezierKnots(2, 0, 1), 4, true));
}

PipePair PipesAsTheDemoBuildsThem(const Pipes& c) {
    const double a = c.mainSeam * M_PI / 180.0, b = c.branchSeam * M_PI / 180.0;
    const Krx3DVector x(1, 0, 0), z(0, 0, 1);
    const Krx3DVector mainFirst(0, -std::sin(a), std::cos(a)), mainSecond(0, -std::cos(a), -std::sin(a));
    const Krx3DVector branchFirst(std::cos(b), std::sin(b), 0), branchSecond(-std::sin(b), std::cos(b), 0);
    return {Holder(UtilityTest::SurfaceBody(RuledPipe(Krx3DPoint(0, 0, 0), x, mainFirst, mainSecond, 10.0, -30.0, 30.0))),
            Holder(UtilityTest::SurfaceBody(
                RuledPipe(Krx3DPoint(0, c.y, 0), z, branchFirst, branchSecond, c.rb, 0.0, 30.0 * c.rb / 9.0)))};
}

}  // namespace

namespace {

// Touching pipes (branches 9.45 to 9.55 at y = 10 - rb), the main seam
// turned all round, continuities mixed, r 1 to 2, the tests' pipes and the
// demo's, run as the host's dialog sets the operator up at 0.001 and a
// tenth of a degree: each built member's reported normals figure against
// the dense reading of its contacts (TrueContactNormalAngle) down to where
// the fillet is a tenth of the tolerance wide: the figure answers for the
// sections closing to the touching point too, where the normals turn the
// most (within a thousandth from the point on most members).
void ExpectTouchingPipesNormalsFigure() {
    const struct {
        double rb, y, r;
        int continuity, continuity2;
        double mainSeam;
        bool demo;
    } members[] = {
        {9.5, 0.5, 1.0, 2, 2, 90.0, true},    {9.5, 0.5, 1.0, 1, 2, 0.0, true},     {9.5, 0.5, 1.0, 1, 1, 90.0, true},
        {9.45, 0.55, 1.0, 2, 2, 0.0, true},   {9.5, 0.5, 2.0, 1, 1, 30.0, true},    {9.45, 0.55, 2.0, 1, 2, 60.0, true},
        {9.55, 0.45, 2.0, 2, 1, 90.0, true},  {9.5, 0.5, 2.0, 2, 2, 120.0, true},   {9.5, 0.5, 1.5, 1, 2, 180.0, true},
        {9.55, 0.45, 2.0, 2, 1, 270.0, true}, {9.55, 0.45, 1.5, 1, 1, 330.0, true}, {9.5, 0.5, 1.0, 1, 2, 90.0, false},
        {9.5, 0.5, 2.0, 1, 1, 120.0, false},  {9.45, 0.55, 1.5, 2, 1, 120.0, false}, {9.55, 0.45, 1.5, 1, 1, 240.0, false},
        {9.45, 0.55, 1.0, 2, 2, 270.0, false}, {9.55, 0.45, 1.5, 2, 2, 330.0, false}, {9.45, 0.55, 1.0, 1, 1, 180.0, false},
        // The main seam opposite the touching point at curvature continuity.
        {9.5, 0.5, 1.5, 2, 2, 180.0, true},   {9.5, 0.5, 1.0, 2, 2, 180.0, true},   {9.55, 0.45, 2.0, 2, 2, 180.0, false},
    };
    const double tolerance = 0.001, degree = M_PI / 180.0;
    int built = 0;
    for (const auto& e : members) {
        const Pipes c{e.rb, e.y, e.r, e.continuity, e.mainSeam, 0.0};
        char name[160];
        std::snprintf(name, sizeof name, "%s pipes, branch %g at y %g, r %g, c%d/c%d, main seam %g",
                      e.demo ? "the demo's" : "the tests'", e.rb, e.y, e.r, e.continuity, e.continuity2, e.mainSeam);
        SCOPED_TRACE(name);
        const PipePair pipes = e.demo ? PipesAsTheDemoBuildsThem(c) : PipesOf(c);
        const FeatureRun run = RunAtContinuities(
            pipes.main, pipes.branch, SideOf(pipes.main, Krx3DPoint(20, 0, 10), Krx3DVector(0, 0, 1)),
            SideOf(pipes.branch, Krx3DPoint(0, c.y - c.rb, 20), Krx3DVector(0, -1, 0)), c.r, e.continuity,
            e.continuity2, true, tolerance);
        if (!run.ran) {
            std::printf("%-72s refused (%s)\n", name, ErrorsSaid().c_str());
            continue;
        }
        ++built;
        std::string why;
        const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
        ASSERT_FALSE(shape.IsNull()) << why;
        const double normalTolerance = run.op->normalTolerance;
        ASSERT_NEAR(normalTolerance, 0.1 * degree, 1e-12);
        gp_Pnt where;
        const double measured = TrueContactNormalAngle(shape, c, 20000, 0.1 * tolerance, where);
        const double figure = run.op->resultAngleDeviation;
        std::printf("%-72s figure %.4f, measured %.4f degrees at (%.4f, %.4f, %.4f)\n", name, figure / degree,
                    measured / degree, where.X(), where.Y(), where.Z());
        EXPECT_GT(measured, 0.0);
        EXPECT_GE(figure, measured - 0.01 * normalTolerance)
            << "the figure misses the turn at " << where.X() << ", " << where.Y() << ", " << where.Z();
        EXPECT_LE(figure, std::max(1.05 * measured, normalTolerance));
        EXPECT_EQ(figure > normalTolerance, measured > normalTolerance);
    }
    EXPECT_GE(built, 12);
}

}  // namespace

// Crossing pipes touching at a point, run as the host's dialog sets the
// operator up: the normals figure the run reports (by which the feature
// warns that the fillet's normals differ from its supports') is the
// largest angle a dense reading of every contact edge of the converted
// result finds apart from the run, down to where the fillet is a tenth of
// the tolerance wide: at least it (less a hundredth of the tolerance), at
// most 1.05 times it (or the tolerance), and beyond the tolerance exactly
// where it is. The rails' reading once passed over the turn beside the
// touching point (0.020 against 0.023 degrees within a tenth of a
// section's spacing).
TEST_F(FilletEverySeam, CrossingPipesTouchingAtAPointReportTheLargestTurnOfTheirNormalsAtTheContacts) {
    ExpectTouchingPipesNormalsFigure();
}

}  // namespace every_seam

namespace every_seam {

// The touching pipes at mixed continuities (c1 on one pipe, c2 on the
// other, both ways round) at a thousandth, as the host's dialog sets them
// up: the three branches touching the main pipe at (0, 10, 0), r 1, 1.5
// and 2, the main seam every 15 degrees, each against its seam-away run
// (some minutes): run by hand with --gtest_also_run_disabled_tests;
// ORVANE_SWEEP_PART "i/n" takes every n-th member from the i-th, and
// ORVANE_SWEEP_ONLY "rb/r/c/seam" the one member of branch rb, radius r,
// continuity c on the main pipe and that main seam. Each refusal prints
// what it said and where, with the run's normals figure.
TEST_F(FilletEverySeam, DISABLED_CrossingPipesTouchingAtAPointAtMixedContinuitiesWholeFamily) {
    int part = 0, parts = 1;
    if (const char* given = std::getenv("ORVANE_SWEEP_PART")) {
        ASSERT_EQ(std::sscanf(given, "%d/%d", &part, &parts), 2) << given;
        ASSERT_TRUE(parts > 0 && part >= 0 && part < parts) << given;
    }
    struct Member {
        double rb, y, r;
        int continuity, continuity2;
        double mainSeam;
    };
    std::vector<Member> family;
    for (const double rb : {9.55, 9.5, 9.45}) {
        for (const double r : {1.0, 1.5, 2.0}) {
            for (const int c : {1, 2}) {
                for (int s = 0; s < 24; ++s) family.push_back({rb, 10.0 - rb, r, c, 3 - c, 15.0 * s});
            }
        }
    }
    const double tolerance = 0.001, away = 180.0;
    std::map<std::array<double, 4>, DialogOutcome> awayRuns;
    int refusedWhereAwayBuilds = 0;
    for (size_t i = size_t(part); i < family.size(); i += size_t(parts)) {
        const Member& e = family[i];
        if (const char* only = std::getenv("ORVANE_SWEEP_ONLY")) {
            double rb = 0, r = 0, seam = 0;
            int c = 0;
            if (std::sscanf(only, "%lf/%lf/%d/%lf", &rb, &r, &c, &seam) == 4 &&
                (rb != e.rb || r != e.r || c != e.continuity || seam != e.mainSeam)) {
                continue;
            }
        }
        char name[160];
        std::snprintf(name, sizeof name, "branch %g at y %g, r %g, c%d/c%d, main seam %g, at %g", e.rb, e.y, e.r,
                      e.continuity, e.continuity2, e.mainSeam, tolerance);
        SCOPED_TRACE(name);
        const std::array<double, 4> key{e.rb, e.r, double(e.continuity), double(e.continuity2)};
        if (awayRuns.count(key) == 0) {
            awayRuns[key] = RunAsTheHostsDialog({e.rb, e.y, e.r, e.continuity, away, 0.0}, e.continuity2, tolerance);
        }
        const DialogOutcome& reference = awayRuns[key];
        const DialogOutcome ours =
            RunAsTheHostsDialog({e.rb, e.y, e.r, e.continuity, e.mainSeam, 0.0}, e.continuity2, tolerance);
        std::string where;
        std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
        HevKrErrorMsgHandler::Instance()->CollectMessages(HevKrMessageError, messages);
        for (const auto& m : messages) {
            for (const auto& a : m->GetArgumentList()) where += " " + ToUtf8StdString(a);
        }
        std::printf("SWEEP %-64s %s%s; figure %.4f deg (tol %.4f), ours/away areas %.3f/%.3f %.3f/%.3f %.3f/%.3f; "
                    "seam away %s, figure %.4f\n",
                    name, ours.ran ? "built" : ("refused (" + ours.said + ")").c_str(), where.c_str(),
                    ours.normalsFigure * 180.0 / M_PI, ours.normalTolerance * 180.0 / M_PI, ours.areas[0],
                    reference.areas[0], ours.areas[1], reference.areas[1], ours.areas[2], reference.areas[2],
                    reference.ran ? "built" : ("refused (" + reference.said + ")").c_str(),
                    reference.normalsFigure * 180.0 / M_PI);
        std::fflush(stdout);
        if (!reference.ran) continue;
        if (!ours.ran) {
            ++refusedWhereAwayBuilds;
            continue;
        }
        EXPECT_EQ(ours.trimmed, reference.trimmed);
        EXPECT_TRUE(ours.valid);
        EXPECT_EQ(ours.shells, 1);
        EXPECT_EQ(ours.degrees, reference.degrees);
        EXPECT_NEAR(ours.freeBoundary, reference.freeBoundary, 1e-3 * reference.freeBoundary);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(ours.areas[k], reference.areas[k], 1e-3 * reference.areas[k]) << k;
        }
    }
    EXPECT_EQ(refusedWhereAwayBuilds, 0);
}

}  // namespace every_seam

namespace every_seam {

// Crossing pipes touching at a point (a branch rb at y = 10 - rb touches
// the main pipe at (0, 10, 0)) with the fillet tangent to one pipe and
// curvature-continuous with the other, both ways round, run as the host's
// dialog sets the operator up, the main seam turned. The section tangent at
// one end and curvature-continuous at the other starts from a cubic whose
// legs were solved for equal end curvatures 1/r, r read off the ball's
// radial lines; that cubic is not unique where the section is nearly a
// circle's arc, and r off by a trace tolerance (3e-5 of 2) swung its legs
// 6 % apart, from one section to the next, wherever the trace's steps fell
// (so with the main seam turned, which moves them). The strip that closes
// to the touching point could then not hold its normals to the pipes'
// there: turned 0.12 to 89 degrees against a tenth (refused
// "FilletNormalsApartAtContact"), or, fitted closer, it left a joint open
// ("FilletCornerNotClosedAtRoundedEdge"): 44 of the 432 members of three
// branches, r 1, 1.5 and 2, seams every 15 degrees at a thousandth, of
// which the first table takes fourteen; the second takes members of other
// branches, radii and seams. Each member's seam-away run (the main seam on the bottom line) has
// the closed-form free boundary (both main ends and the branch's top
// circle) and the whole ring; the member is built as it is: the same trim
// status and ring angle, one valid shell, its free boundary and the main
// pipe's, the branch's and the fillet's areas within 0.1 % of that run's,
// and its contacts read apart from the run (the fillet's normals against
// the pipes' closed-form ones at 20,000 points an edge, down to where the
// fillet is a tenth of the tolerance wide) within the normal tolerance, no
// further than the run's own figure says. Where the seam-away run is
// refused, the member is built so or refused saying why, the pipes as
// they were.
namespace {

struct MixedMember {
    double rb, y, r;
    int continuity, continuity2;
    double tolerance, mainSeam;
};

void ExpectMixedMembersBuiltAsWithTheSeamAway(const std::vector<MixedMember>& members) {
    const double away = 180.0;
    std::map<std::array<double, 6>, DialogOutcome> awayRuns;
    for (const auto& e : members) {
        char name[160];
        std::snprintf(name, sizeof name, "branch %g at y %g, r %g, c%d/c%d, main seam %g, at %g", e.rb, e.y, e.r,
                      e.continuity, e.continuity2, e.mainSeam, e.tolerance);
        SCOPED_TRACE(name);
        const std::array<double, 6> key{e.rb, e.y, e.r, double(e.continuity), double(e.continuity2), e.tolerance};
        if (awayRuns.count(key) == 0) {
            SCOPED_TRACE("the main seam away from the ring");
            awayRuns[key] = RunAsTheHostsDialog({e.rb, e.y, e.r, e.continuity, away, 0.0}, e.continuity2, e.tolerance);
        }
        const DialogOutcome& reference = awayRuns[key];
        const DialogOutcome ours =
            RunAsTheHostsDialog({e.rb, e.y, e.r, e.continuity, e.mainSeam, 0.0}, e.continuity2, e.tolerance, true);
        const double degree = M_PI / 180.0;
        std::printf("%-64s %s; normals %.4f read, %.4f reported, tolerance %.4f degrees; seam away %s\n", name,
                    ours.ran ? "built" : ("refused (" + ours.said + ")").c_str(), ours.contactNormals / degree,
                    ours.normalsFigure / degree, ours.normalTolerance / degree,
                    reference.ran ? "built" : ("refused (" + reference.said + ")").c_str());
        if (!reference.ran) {
            if (ours.ran) {
                EXPECT_EQ(ours.trimmed, 3);
                EXPECT_TRUE(ours.valid);
                EXPECT_EQ(ours.shells, 1);
            }
            continue;
        }
        const double freeBoundary = 4.0 * M_PI * 10.0 + 2.0 * M_PI * e.rb;
        EXPECT_NEAR(reference.freeBoundary, freeBoundary, 1e-3 * freeBoundary) << "the seam-away run";
        EXPECT_EQ(reference.degrees, 360) << "the seam-away run";
        EXPECT_EQ(reference.trimmed, 3) << "the seam-away run";
        EXPECT_TRUE(ours.ran) << "refused (" << ours.said << ") where the seam away from the ring builds it";
        if (!ours.ran) continue;
        EXPECT_EQ(ours.trimmed, reference.trimmed);
        EXPECT_TRUE(ours.valid);
        EXPECT_EQ(ours.shells, 1);
        EXPECT_EQ(ours.degrees, reference.degrees);
        EXPECT_NEAR(ours.freeBoundary, reference.freeBoundary, 1e-3 * reference.freeBoundary);
        const char* names[3] = {"main pipe", "branch", "fillet"};
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_GT(reference.areas[k], 0.0) << names[k];
            EXPECT_NEAR(ours.areas[k], reference.areas[k], 1e-3 * reference.areas[k]) << names[k];
        }
        const gp_Pnt& at = ours.contactNormalsAt;
        EXPECT_GT(ours.contactNormals, 0.0);
        EXPECT_LE(ours.contactNormals, ours.normalTolerance)
            << "the normals turned at (" << at.X() << ", " << at.Y() << ", " << at.Z() << ")";
        EXPECT_GE(ours.normalsFigure, ours.contactNormals - 0.01 * ours.normalTolerance)
            << "the run's figure misses the turn at (" << at.X() << ", " << at.Y() << ", " << at.Z() << ")";
    }
}

}  // namespace

TEST_F(FilletEverySeam, CrossingPipesTouchingAtAPointAtMixedContinuitiesOnceRefusedAreBuiltAsWithTheSeamAway) {
    ExpectMixedMembersBuiltAsWithTheSeamAway({
        // Refused "FilletNormalsApartAtContact".
        {9.45, 0.55, 1.0, 1, 2, 0.001, 195.0}, {9.45, 0.55, 1.0, 2, 1, 0.001, 330.0},
        {9.45, 0.55, 1.5, 1, 2, 0.001, 135.0}, {9.45, 0.55, 1.5, 2, 1, 0.001, 45.0},
        {9.5, 0.5, 1.0, 2, 1, 0.001, 225.0},   {9.5, 0.5, 1.0, 1, 2, 0.001, 285.0},
        {9.5, 0.5, 2.0, 1, 2, 0.001, 135.0},   {9.5, 0.5, 2.0, 2, 1, 0.001, 225.0},
        {9.55, 0.45, 1.0, 2, 1, 0.001, 105.0}, {9.55, 0.45, 1.0, 1, 2, 0.001, 345.0},
        {9.55, 0.45, 1.5, 1, 2, 0.001, 255.0},
        // Refused "FilletCornerNotClosedAtRoundedEdge".
        {9.45, 0.55, 1.0, 1, 2, 0.001, 30.0},  {9.45, 0.55, 1.5, 2, 1, 0.001, 225.0},
        {9.5, 0.5, 1.0, 1, 2, 0.001, 45.0},
    });
}

// The same of other branches (9 to 9.6 and 8), radii (1 to 2.5) and main
// seams, and at the feature's 0.01.
TEST_F(FilletEverySeam, CrossingPipesTouchingAtAPointAtMixedContinuitiesOfOtherBranchesAreBuiltAsWithTheSeamAway) {
    ExpectMixedMembersBuiltAsWithTheSeamAway({
        {9.0, 1.0, 1.0, 1, 2, 0.001, 20.0},   {9.0, 1.0, 2.0, 2, 1, 0.001, 250.0},
        {9.4, 0.6, 1.25, 1, 2, 0.001, 100.0}, {9.4, 0.6, 1.75, 2, 1, 0.001, 310.0},
        {9.6, 0.4, 1.0, 2, 1, 0.001, 200.0},  {9.6, 0.4, 1.5, 1, 2, 0.001, 50.0},
        {9.3, 0.7, 2.5, 1, 2, 0.001, 285.0},  {8.0, 2.0, 1.5, 2, 1, 0.001, 135.0},
        {9.5, 0.5, 1.25, 1, 2, 0.001, 340.0}, {9.55, 0.45, 1.75, 2, 1, 0.001, 160.0},
        {9.45, 0.55, 1.0, 2, 1, 0.01, 195.0}, {9.5, 0.5, 2.0, 1, 2, 0.01, 225.0},
    });
}

}  // namespace every_seam
