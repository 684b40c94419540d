// A fillet's corner patches (the pieces that close the gaps the strips
// leave at a corner) where they meet the supports, measured on the run's
// result in OpenCASCADE: along each edge a patch shares with a support
// face, the patch's own points (through its curve of the edge) against the
// support's untrimmed surface as OpenCASCADE projects them, and the patch's
// normal against the surface's normal at the foot, searched at 400 samples
// and refined by golden section round the largest. A patch side that runs
// along an edge of the supports as given (the ball pivoting on a leaning
// box's upright edge) is a crease by design: only its distance is asked.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrString.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletLeaningBox.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/KrxGoldenSection.h"
#include "topology/HevKrTopBody.h"

namespace corner_patch_contacts {
namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;
using fillet_feature::SideOf;

// The run, keeping the corner patches of the result it answered with.
class PatchRun : public HevKrTopFilletOperator310 {
public:
    PatchRun() : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()) {}
    bool Run(int& trimStatus) override {
        patches.clear();
        return HevKrTopFilletOperator310::Run(trimStatus);
    }
    bool CompleteResult(RunLists& lists, int& trimStatus) override {
        std::vector<Holder> made;
        for (const auto& patch : lists.patches) {
            if (patch.first) made.push_back(Holder(patch.first));
        }
        const bool done = HevKrTopFilletOperator310::CompleteResult(lists, trimStatus);
        if (done) patches = made;
        return done;
    }
    std::vector<Holder> patches;
};

// The largest angle between a face's normal and the plate's (z) along
// its edges on the plate z = 0 (an edge whose 9 points keep within 1e-6
// of it), searched at 400 samples an edge and refined by golden section;
// -1 where no edge lies on the plate.
double TurnFromThePlate(const TopoDS_Shape& shape) {
    double largest = -1.0;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Face face = TopoDS::Face(f.Current());
        const BRepAdaptor_Surface surface(face);
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(e.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            const BRepAdaptor_Curve along(edge);
            const BRepAdaptor_Curve2d onFace(edge, face);
            const double t0 = onFace.FirstParameter(), t1 = onFace.LastParameter();
            bool onPlate = true;
            for (int k = 0; k <= 8 && onPlate; ++k) {
                const double t = along.FirstParameter() + (along.LastParameter() - along.FirstParameter()) * k / 8.0;
                onPlate = std::fabs(along.Value(t).Z()) < 1e-6;
            }
            if (!onPlate) continue;
            const auto negated = [&](double t) {
                const gp_Pnt2d uv = onFace.Value(t);
                gp_Pnt p;
                gp_Dir n;
                if (!fillet_figures::FaceNormal(surface, face, uv.X(), uv.Y(), p, n)) return 0.0;
                return -std::acos(std::min(1.0, std::fabs(n.Z())));
            };
            largest = std::max(largest, -KrxGoldenSection::ScannedMinimum(negated, t0, t1, 400, 60));
        }
    }
    return largest;
}

// The run with each corner patch bent off the plate z = 0 after the gap
// closed it: on the patch's body (what the result takes), the control
// points next to its row on the plate, but the first and last of them,
// raised by `rise`. That turns the patch's normal along its side on the
// plate while the side itself and the patch's sides on the strips stay
// where they were. Each time the corner is closed, the bent patches'
// largest turn from the plate is kept (OpenCASCADE on the bent body).
class BentPatchRun : public PatchRun {
public:
    explicit BentPatchRun(double r) : rise(r) {}
    void CloseCornerGaps(RunLists& lists) override {
        PatchRun::CloseCornerGaps(lists);
        double turn = -1.0;
        for (const auto& patch : lists.patches) {
            ON_Brep* brep = const_cast<ON_Brep*>(OperatorTest::BrepOf(patch.first.Get()));
            if (brep == nullptr) continue;
            for (int si = 0; si < brep->m_S.Count(); ++si) {
                ON_NurbsSurface* s = dynamic_cast<ON_NurbsSurface*>(brep->m_S[si]);
                if (s != nullptr) bent += Bend(*s);
            }
            std::string why;
            const TopoDS_Shape shape = fillet_peer::ShapeOfBody(Holder(patch.first), why);
            if (!shape.IsNull()) turn = std::max(turn, TurnFromThePlate(shape));
        }
        if (turn >= 0.0) turns.push_back(turn);
    }
    int Bend(ON_NurbsSurface& s) const {
        int rows = 0;
        const int n[2] = {s.CVCount(0), s.CVCount(1)};
        // Along direction dir, the control point m of row k.
        const auto cv = [&](int dir, int m, int k) { return dir == 0 ? s.CV(m, k) : s.CV(k, m); };
        for (int dir = 0; dir < 2; ++dir) {
            const int count = n[1 - dir], width = n[dir];
            if (count < 3 || width < 3) continue;
            for (const int k : {0, count - 1}) {
                bool onPlate = true;
                for (int m = 0; m < width && onPlate; ++m) {
                    const double* q = cv(dir, m, k);
                    onPlate = std::fabs(q[2] / (s.IsRational() ? q[3] : 1.0)) < 1e-9;
                }
                if (!onPlate) continue;
                const int next = k == 0 ? 1 : count - 2;
                for (int m = 1; m + 1 < width; ++m) {
                    double* q = cv(dir, m, next);
                    q[2] += rise * (s.IsRational() ? q[3] : 1.0);
                }
                ++rows;
            }
        }
        return rows;
    }
    double rise = 0.0;
    int bent = 0;
    std::vector<double> turns;
};

struct Outcome {
    HevKrRefPtr<PatchRun> op;
    bool ran = false;
    int trimmed = -1;
};

// The run as the fillet feature sets it up (constant radius, ends not
// bounded, position tolerance 0.5) at the approximation tolerance given.
Outcome RunAsTheFeature(const Holder& first, const Holder& second, int sign1, int sign2, double r, int continuity,
                        double approxTolerance = 0.01, bool railNormals = true) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(r, sign1, sign2, continuity, approxTolerance));
    driver.withPick = false;
    Outcome run;
    run.op = HevKrRefPtr<PatchRun>::Adopt(new PatchRun());
    driver.SetUp(*run.op, first, second, Holder(), true);
    run.op->measureRailNormals = railNormals;
    run.ran = run.op->Run(run.trimmed);
    return run;
}

// The run as the dialog sets a new fillet up: approximation tolerance
// 0.001, normal tolerance a tenth of a degree.
Outcome RunAsTheDialog(const Holder& first, const Holder& second, int sign1, int sign2, double r, int continuity) {
    const double tenth = 0.1 * M_PI / 180.0;
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(r, sign1, sign2, continuity, 0.001));
    driver.withPick = false;
    Outcome run;
    run.op = HevKrRefPtr<PatchRun>::Adopt(new PatchRun());
    driver.SetUp(*run.op, first, second, Holder(), true);
    run.op->SetParameters(6, 0, 0.001, 0.1, 0, 1.0, tenth, tenth, 0, 0.1, 3, 2, 0, 0, false, 0, 0);
    run.op->SetTolerances(2.0, 0.5, 0.01, 1.0);
    run.ran = run.op->Run(run.trimmed);
    return run;
}

// The box foot's run (plate, then the sides) as the feature sets it up at
// c1, its corner patch bent by `rise`; with how often the patch was bent
// and its largest turns from the plate, each time the corner was closed.
Outcome BentFootRun(const fillet_leaning::Box& box, double r, double rise, int& bent, std::vector<double>& turns) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    const int plateSign = SideOf(box.plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1));
    const int sidesSign = SideOf(box.sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0));
    fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(r, plateSign, sidesSign, 1, 0.01));
    driver.withPick = false;
    Outcome run;
    HevKrRefPtr<BentPatchRun> op = HevKrRefPtr<BentPatchRun>::Adopt(new BentPatchRun(rise));
    run.op = op;
    driver.SetUp(*run.op, box.plate, box.sides, Holder(), true);
    run.ran = run.op->Run(run.trimmed);
    bent = op->bent;
    turns = op->turns;
    return run;
}

// One edge a corner patch shares with a support face, measured.
struct PatchContact {
    bool crease = false;       // along an edge of the support as given
    double apart = 0.0;        // the patch's largest distance off the support's surface
    double turn = 0.0;         // the largest angle of the normals, as lines
    gp_Pnt apartAt, turnAt;
};

bool OnBody(const HevKrRefPtr<HevKrTopBody>& body, const gp_Pnt& p, double within) {
    if (!body) return false;
    Krx3DPoint foot;
    Krx3DVector normal;
    const double d = body->ClosestPoint(Krx3DPoint(p.X(), p.Y(), p.Z()), &foot, &normal, 0.0);
    return d >= 0.0 && d <= within;
}

// Every edge of the supports as given, as one compound.
TopoDS_Compound SupportEdges(const std::vector<Holder>& supports) {
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    for (const Holder& support : supports) {
        std::string why;
        const TopoDS_Shape shape = fillet_peer::ShapeOfBody(support, why);
        if (shape.IsNull()) continue;
        for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) builder.Add(all, it.Current());
    }
    return all;
}

// The contacts of the result's corner patches (the faces lying on one of
// `patches`) with its support faces (those lying on one of `supports`).
std::vector<PatchContact> PatchContactsOf(const TopoDS_Shape& shape, const std::vector<Holder>& patches,
                                          const std::vector<Holder>& supports, double creaseReach) {
    std::vector<PatchContact> contacts;
    const TopoDS_Compound edges = SupportEdges(supports);
    BRepMesh_IncrementalMesh mesh(shape, 0.05, false, 0.2);
    const auto onAny = [&](const std::vector<Holder>& bodies, const TopoDS_Face& face) {
        const gp_Pnt p = fillet_figures::PointInside(face);
        for (const Holder& b : bodies) {
            if (OnBody(HevKrRefPtr<HevKrTopBody>(b), p, 1e-5)) return true;
        }
        return false;
    };
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (f0.IsSame(f1)) return;
        TopoDS_Face patch, support;
        if (onAny(patches, f0) && onAny(supports, f1)) {
            patch = f0, support = f1;
        } else if (onAny(patches, f1) && onAny(supports, f0)) {
            patch = f1, support = f0;
        } else {
            return;
        }
        PatchContact c;
        const BRepAdaptor_Curve along(edge);
        const double t0 = along.FirstParameter(), t1 = along.LastParameter();
        // A crease where the edge keeps within reach of the support's own
        // edges all along (9 points).
        c.crease = true;
        for (int k = 0; k <= 8 && c.crease; ++k) {
            const gp_Pnt p = along.Value(t0 + (t1 - t0) * k / 8.0);
            BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(p).Vertex(), edges);
            c.crease = d.IsDone() && d.NbSolution() > 0 && d.Value() <= creaseReach;
        }
        const BRepAdaptor_Surface patchSurface(patch);
        const BRepAdaptor_Curve2d onPatch(edge, patch);
        const Handle(Geom_Surface) supportSurface = BRep_Tool::Surface(support);
        GeomAPI_ProjectPointOnSurf project;
        const auto measure = [&](double t, double& apart, double& turn, gp_Pnt& p) {
            const gp_Pnt2d uv = onPatch.Value(t);
            gp_Dir n;
            const bool normal = fillet_figures::FaceNormal(patchSurface, patch, uv.X(), uv.Y(), p, n);
            project.Init(p, supportSurface);
            apart = 0.0, turn = 0.0;
            if (project.NbPoints() < 1) return false;
            apart = project.LowerDistance();
            double u = 0.0, v = 0.0;
            project.LowerDistanceParameters(u, v);
            GeomLProp_SLProps props(supportSurface, u, v, 1, 1e-12);
            if (normal && props.IsNormalDefined()) {
                turn = std::acos(std::min(1.0, std::fabs(gp_Dir(props.Normal()).Dot(n))));
            }
            return true;
        };
        for (int figure = 0; figure < 2; ++figure) {
            if (figure == 1 && c.crease) break;
            const auto negated = [&](double t) {
                double apart = 0.0, turn = 0.0;
                gp_Pnt p;
                if (!measure(t, apart, turn, p)) return 0.0;
                return -(figure == 0 ? apart : turn);
            };
            double at = t0;
            const double found = -KrxGoldenSection::ScannedMinimum(negated, t0, t1, 400, 60, &at);
            double apart = 0.0, turn = 0.0;
            gp_Pnt p;
            measure(at, apart, turn, p);
            if (figure == 0) c.apart = found, c.apartAt = p;
            else c.turn = found, c.turnAt = p;
        }
        contacts.push_back(c);
    });
    return contacts;
}

class FilletCornerPatchContacts : public UtilityTest::FreshFactoryTest {};

using fillet_pairs::Cube;
using fillet_pairs::SizedCube;



// The point a message names, from its one argument "(x, y, z)".
bool NamedPoint(const char* id, gp_Pnt& at) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(HevKrMessageError, messages);
    for (const auto& m : messages) {
        if (m->GetId() == nullptr || std::string(m->GetId()) != id || m->GetArgumentCount() != 1) continue;
        double x = 0.0, y = 0.0, z = 0.0;
        if (std::sscanf(ToUtf8StdString(m->GetArgumentList()[0]).c_str(), "(%lf, %lf, %lf)", &x, &y, &z) != 3) {
            return false;
        }
        at = gp_Pnt(x, y, z);
        return true;
    }
    return false;
}

}  // namespace

// A box's foot on a plate, upright and leaning back and over, its
// three-sided corner patch bent off the plate after the gap closed it (the
// control points next to its side on the plate raised): the run is refused
// naming a point of that side exactly where the bent patch, measured on
// its own body in OpenCASCADE against the plate's normal, turns from the
// plate beyond the angle tolerance each time the corner was closed, and is
// built as before where it stays within it every time; a refused run hands
// out nothing and leaves both supports as they were.
TEST_F(FilletCornerPatchContacts, AThreeSidedPatchBentOffThePlateIsRefusedWhereItsNormalsTurnBeyondTheTolerance) {
    const double tolerance = 0.5 * M_PI / 180.0, margin = 0.02 * M_PI / 180.0;
    int refused = 0, built = 0;
    for (const double lean : {0.0, 12.0, -15.0}) {
        for (const double r : {2.0, 6.0}) {
            for (const double rise : {0.0, 0.002, 0.008, 0.02, 0.1}) {
                SCOPED_TRACE(testing::Message() << "lean " << lean << ", r " << r << ", rise " << rise);
                const fillet_leaning::Box box = fillet_leaning::LeaningBox(lean);
                int bent = 0;
                std::vector<double> turns;
                const Outcome run = BentFootRun(box, r, rise, bent, turns);
                ASSERT_GT(bent, 0) << "no patch on the plate";
                ASSERT_FALSE(turns.empty());
                const double least = *std::min_element(turns.begin(), turns.end());
                const double most = *std::max_element(turns.begin(), turns.end());
                std::printf("lean %5.1f r %g rise %5.3f: the bent patch turns %.4f to %.4f deg from the plate; %s %s\n",
                            lean, r, rise, least * 180 / M_PI, most * 180 / M_PI, run.ran ? "built" : "refused",
                            fillet_feature::ErrorsSaid().c_str());
                if (most < tolerance - margin) {
                    EXPECT_TRUE(run.ran) << fillet_feature::ErrorsSaid();
                    EXPECT_EQ(run.trimmed, 3);
                    built += run.ran ? 1 : 0;
                    continue;
                }
                if (!(least > tolerance + margin)) continue;
                ++refused;
                EXPECT_FALSE(run.ran);
                EXPECT_EQ(run.trimmed, 0);
                EXPECT_FALSE(run.op->filletResult);
                EXPECT_FALSE(run.op->support1Trimmed);
                EXPECT_FALSE(run.op->support2Trimmed);
                EXPECT_TRUE(run.op->support1.Get() == box.plate.Get());
                EXPECT_TRUE(run.op->support2.Get() == box.sides.Get());
                gp_Pnt named;
                ASSERT_TRUE(NamedPoint("FilletPatchNormalsApartFromSupport", named)) << fillet_feature::ErrorsSaid();
                // On the plate, within the patch's reach of the corner.
                EXPECT_LT(std::fabs(named.Z()), 0.02);
                EXPECT_LT(std::hypot(named.X(), named.Y()), 3.0 * r);
            }
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(built, 0);
}

// Corners of our own, as the feature and as the dialog set them up: a box's
// foot on a plate upright and leaning back and over at both continuities,
// and three-edge box corners in two runs (the upright, then the top against
// that result) with the upright wider, narrower and as wide as the top,
// either support first. Where the run builds the corner, every corner
// patch meets the supports within the tolerances along every side it
// shares with them (a crease only along the supports' own edges, there
// within the position tolerance); where it refuses, it hands out nothing.
TEST_F(FilletCornerPatchContacts, EveryCornerPatchTheRunBuildsMeetsItsSupportsWithinTheTolerances) {
    struct Case {
        const char* kind;  // "foot", "corner" (feature), "dialog" (the dialog's set-up)
        double a, b, c;    // the foot's lean in a; the box corner's sizes
        double ru, rt;     // the foot's radius in ru
        int continuity;
        bool sidesFirst;
    };
    const Case cases[] = {
        {"foot", -25, 0, 0, 1, 0, 1, false},    {"foot", -25, 0, 0, 7.5, 0, 2, true},
        {"foot", 0, 0, 0, 3, 0, 2, false},      {"foot", 12, 0, 0, 7.5, 0, 1, true},
        {"foot", 40, 0, 0, 15, 0, 2, false},    {"foot", 5, 0, 0, 3, 0, 1, false},
        {"corner", 40, 40, 40, 4.5, 4, 2, false}, {"corner", 60, 45, 35, 7, 6, 2, true},
        {"corner", 40, 40, 40, 3, 6, 1, false},   {"corner", 50, 57, 30, 5.2, 10.4, 2, true},
        {"corner", 42, 40, 58, 12.8, 12.1, 2, true}, {"corner", 40, 40, 40, 10, 10, 1, false},
        {"dialog", 60, 45, 35, 5, 4.5, 2, true},  {"dialog", 40, 40, 40, 3.5, 3, 2, false},
        {"dialog", 49, 36, 66, 11.4, 11.1, 2, false}, {"dialog", 40, 40, 40, 4, 4, 1, false},
    };
    int measured = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.kind << " " << k.a << " " << k.b << " " << k.c << ", " << k.ru << " / "
                                        << k.rt << ", c" << k.continuity << (k.sidesFirst ? ", sides first" : ""));
        Outcome run;
        std::vector<Holder> supports;
        Holder first, second;
        double tolerance = 0.01, angle = 0.5 * M_PI / 180.0;
        if (std::string(k.kind) == "foot") {
            const fillet_leaning::Box box = fillet_leaning::LeaningBox(k.a);
            const int plateSign = SideOf(box.plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1));
            const int sidesSign = SideOf(box.sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0));
            run = k.sidesFirst ? RunAsTheFeature(box.sides, box.plate, sidesSign, plateSign, k.ru, k.continuity)
                               : RunAsTheFeature(box.plate, box.sides, plateSign, sidesSign, k.ru, k.continuity);
            first = k.sidesFirst ? box.sides : box.plate;
            second = k.sidesFirst ? box.plate : box.sides;
        } else {
            const bool dialog = std::string(k.kind) == "dialog";
            if (dialog) tolerance = 0.001, angle = 0.1 * M_PI / 180.0;
            const Cube cube = SizedCube(k.a, k.b, k.c);
            const int xSign = SideOf(cube.sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0));
            const int ySign = SideOf(cube.sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0));
            const Outcome upright = dialog ? RunAsTheDialog(cube.sideX, cube.sideY, xSign, ySign, k.ru, k.continuity)
                                           : RunAsTheFeature(cube.sideX, cube.sideY, xSign, ySign, k.ru, k.continuity);
            ASSERT_TRUE(upright.ran) << fillet_feature::ErrorsSaid();
            const Holder sides = upright.op->filletResult;
            const int topSign = SideOf(cube.top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1));
            const int sidesSign = SideOf(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0));
            first = k.sidesFirst ? sides : cube.top;
            second = k.sidesFirst ? cube.top : sides;
            const int sign1 = k.sidesFirst ? sidesSign : topSign, sign2 = k.sidesFirst ? topSign : sidesSign;
            run = dialog ? RunAsTheDialog(first, second, sign1, sign2, k.rt, k.continuity)
                         : RunAsTheFeature(first, second, sign1, sign2, k.rt, k.continuity);
        }
        supports = {first, second};
        if (!run.ran) {
            std::printf("%s %g %g %g, %g / %g c%d: refused %s\n", k.kind, k.a, k.b, k.c, k.ru, k.rt, k.continuity,
                        fillet_feature::ErrorsSaid().c_str());
            EXPECT_EQ(run.trimmed, 0);
            EXPECT_FALSE(run.op->filletResult);
            EXPECT_TRUE(run.op->support1.Get() == first.Get());
            EXPECT_TRUE(run.op->support2.Get() == second.Get());
            continue;
        }
        EXPECT_EQ(run.trimmed, 3);
        std::string why;
        const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
        ASSERT_FALSE(shape.IsNull()) << why;
        const std::vector<PatchContact> contacts = PatchContactsOf(shape, run.op->patches, supports, 10.0 * tolerance);
        for (const PatchContact& c : contacts) {
            std::printf("%s %g %g %g, %g / %g c%d: %s contact apart %.2e, turn %.4f deg at (%.3f, %.3f, %.3f)\n",
                        k.kind, k.a, k.b, k.c, k.ru, k.rt, k.continuity, c.crease ? "crease" : "tangent", c.apart,
                        c.turn * 180 / M_PI, c.turnAt.X(), c.turnAt.Y(), c.turnAt.Z());
            EXPECT_LE(c.apart, tolerance) << "at (" << c.apartAt.X() << ", " << c.apartAt.Y() << ", " << c.apartAt.Z()
                                          << ")";
            if (c.crease) continue;
            ++measured;
            EXPECT_LE(c.turn, angle) << "at (" << c.turnAt.X() << ", " << c.turnAt.Y() << ", " << c.turnAt.Z() << ")";
        }
    }
    EXPECT_GT(measured, 10);
}

// Three rounds of one radius meeting at a box's corner (the upright edge
// first, then the top against that result, at c1) close on a piece of the
// ball's sphere about (a - r, b - r, c - r). The corner patch lies on that
// sphere to 2e-6 of the radius with its normals the sphere's within 0.001
// degrees (a grid of 201 x 201 over its surface), and the patch meets the
// upright round along its side there within 0.005 degrees, far below the
// angle tolerance and as close as the strips' own fits meet it: the patch
// used to leave the sphere by 4e-5 of the radius, turning its normals by
// up to 0.03 degrees at any radius.
TEST_F(FilletCornerPatchContacts, ThreeRoundsOfOneRadiusCloseOnTheirBallsSphere) {
    struct Case {
        double a, b, c, r;
        bool dialog;
    };
    for (const Case& k : {Case{40, 40, 40, 4, true}, Case{40, 40, 40, 10, true}, Case{40, 40, 40, 10, false},
                          Case{32, 49, 64, 8.1, false}, Case{65, 54, 37, 5.2, false}}) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", r " << k.r
                                        << (k.dialog ? ", as the dialog" : ""));
        const Cube cube = SizedCube(k.a, k.b, k.c);
        const int xSign = SideOf(cube.sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0));
        const int ySign = SideOf(cube.sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0));
        const Outcome upright = k.dialog ? RunAsTheDialog(cube.sideX, cube.sideY, xSign, ySign, k.r, 1)
                                         : RunAsTheFeature(cube.sideX, cube.sideY, xSign, ySign, k.r, 1);
        ASSERT_TRUE(upright.ran) << fillet_feature::ErrorsSaid();
        const Holder sides = upright.op->filletResult;
        const int topSign = SideOf(cube.top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1));
        const int sidesSign = SideOf(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0));
        const Outcome run = k.dialog ? RunAsTheDialog(cube.top, sides, topSign, sidesSign, k.r, 1)
                                     : RunAsTheFeature(cube.top, sides, topSign, sidesSign, k.r, 1);
        ASSERT_TRUE(run.ran) << fillet_feature::ErrorsSaid();
        ASSERT_EQ(run.op->patches.size(), 1u);
        std::string why;
        const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
        ASSERT_FALSE(shape.IsNull()) << why;
        const gp_Pnt centre(k.a - k.r, k.b - k.r, k.c - k.r);
        BRepMesh_IncrementalMesh mesh(shape, 0.05, false, 0.2);
        int patches = 0;
        for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
            const TopoDS_Face face = TopoDS::Face(it.Current());
            if (!OnBody(HevKrRefPtr<HevKrTopBody>(run.op->patches[0]), fillet_figures::PointInside(face), 1e-5)) {
                continue;
            }
            ++patches;
            const BRepAdaptor_Surface surface(face, false);
            double radial = 0.0, turn = 0.0;
            for (int i = 0; i <= 200; ++i) {
                for (int j = 0; j <= 200; ++j) {
                    const double u = surface.FirstUParameter() +
                                     (surface.LastUParameter() - surface.FirstUParameter()) * i / 200.0;
                    const double v = surface.FirstVParameter() +
                                     (surface.LastVParameter() - surface.FirstVParameter()) * j / 200.0;
                    gp_Pnt p;
                    gp_Dir n;
                    const bool normal = fillet_figures::FaceNormal(surface, face, u, v, p, n);
                    radial = std::max(radial, std::fabs(p.Distance(centre) - k.r));
                    if (normal && p.Distance(centre) > 0.5 * k.r) {
                        turn = std::max(turn, std::acos(std::min(1.0, std::fabs(gp_Dir(gp_Vec(centre, p)).Dot(n)))));
                    }
                }
            }
            std::printf("box %g x %g x %g, r %g%s: the patch %.2e off the sphere, its normals %.5f deg from the sphere's\n",
                        k.a, k.b, k.c, k.r, k.dialog ? " (dialog)" : "", radial, turn * 180 / M_PI);
            EXPECT_LT(radial, 2e-6 * k.r);
            EXPECT_LT(turn, 0.001 * M_PI / 180.0);
        }
        EXPECT_EQ(patches, 1);
        const std::vector<PatchContact> contacts = PatchContactsOf(shape, run.op->patches, {cube.top, sides}, 0.1);
        int tangent = 0;
        for (const PatchContact& c : contacts) {
            if (c.crease) continue;
            ++tangent;
            std::printf("  its contact with the upright round: apart %.2e, turn %.4f deg at (%.3f, %.3f, %.3f)\n",
                        c.apart, c.turn * 180 / M_PI, c.turnAt.X(), c.turnAt.Y(), c.turnAt.Z());
            EXPECT_LT(c.turn, 0.005 * M_PI / 180.0);
        }
        EXPECT_GE(tangent, 1);
    }
}

}  // namespace corner_patch_contacts
