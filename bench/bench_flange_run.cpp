// The flange operator's whole run (curve preparation, flange curves, flange
// points, fitting, corners, shaping and assembly) against OpenCASCADE's
// BRepOffsetAPI_MakePipeShell sweeping the same line profile along the same
// curve, the support face as its surface mode (the profile keeps its angle
// to the support's normal all along), in one process pinned to one core,
// the sides alternating; ours / peer as min and median.
//
// The support is a bicubic panel of n spans along U (x from 0 to 10 n) and
// one span across (y from -25 to 25). The table: curves of 1, 4 and 16
// spans, inside the panel (from span 1 on), touching its border at one end
// (up to U = 1 of an 18-span panel) and at both ends (the whole iso-curve
// of a panel of as many spans as the curve); iso-curves and general curves
// on the panel.
// - Iso: the panel's control points at z = 2.5 cos 0.7 i + 0.015 y^2 -
//   0.03 x, the curve its iso-curve at V = 0.4; handed to the flange as one
//   curve and as a wire of its Bezier pieces (the peer sweeps along the one
//   curve).
// - General: the panel is the parabolic cylinder z = 0.015 y^2 - 0.03 x held
//   exactly (x linear in u, y in v, the heights as blossoms), the curve a
//   cubic B-spline of its own knots whose x wavers about the span's line
//   while y runs across from -15 to 15: z = 0.015 y^2 - 0.03 x is cubic
//   along it, so the curve lies on the panel exactly without being an
//   iso-curve.
// The flange leaves the curve along the support's normal (angle 0) with
// length 10, tolerance 0.01, driven the way the flange build operator
// drives it. The goals: at most 1.5 times the peer's time, and time linear
// in the spans (16 spans at most 16 times one); the growth from 1 to 16
// spans is printed for both sides.
//
// Per row, one run more with the operator's time measurement gives the
// shares of its stages, and both results are measured against the exact
// flange (the base point plus the length along the support's normal) at 101
// stations along the curve, at half and full length ("deviation").

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>

#include "BenchPeer.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "testing/OrvaneOcctTwins.h"

namespace {

using Holder = HevKrRefPtr<HevKrTopObject>;

constexpr int kBenchFlangePanelSpans = 18;
constexpr double kBenchFlangeLength = 10.0;
constexpr double kBenchFlangeTolerance = 0.01;
constexpr double kBenchFlangeIsoV = 0.4;

// Uniform clamped cubic knots of n spans over [0, 1].
KrxKnotVector BenchFlangeKnots(int spans) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        mults.push_back(k == 0 || k == spans ? 4 : 1);
    }
    return KrxKnotVector(4, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// The Greville abscissa of control point i of uniform clamped cubic knots of
// n spans: x linear in u has its control points there.
double BenchFlangeGreville(int spans, int i) {
    auto knot = [spans](int k) { return std::min(std::max(k - 3, 0), spans) / static_cast<double>(spans); };
    return (knot(i + 1) + knot(i + 2) + knot(i + 3)) / 3.0;
}

// The blossom of y(a) y(b) ... for the quadratic y^2 raised to a cubic:
// (y1 y2 + y1 y3 + y2 y3) / 3 at three affine values.
double BenchFlangeSquareBlossom(double y1, double y2, double y3) { return (y1 * y2 + y1 * y3 + y2 * y3) / 3.0; }

// The panel: U order 4 with n uniform spans over [0, 1], V order 4 with one
// span; x over [0, 10 n], y over [-25, 25]. The iso panel has the bench's
// waves; the general one is the parabolic cylinder z = 0.015 y^2 - 0.03 x
// exactly.
HevKrRefPtr<KrxNurbsDiPar> BenchFlangePanel(int spans, bool general) {
    const KrxKnotVector u = BenchFlangeKnots(spans);
    auto panel = HevKrMakeRef<KrxNurbsDiPar>(u, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false);
    const int count = u.GetNumberOfControlPoints();
    const double width = 10.0 * spans;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (general) {
                const double x = width * BenchFlangeGreville(spans, i);
                const double y = -25.0 + 50.0 * j / 3.0;
                // The Bezier ordinates of y^2 over v in [0, 1] with y = -25 + 50 v.
                const double ys[3] = {j >= 3 ? 25.0 : -25.0, j >= 2 ? 25.0 : -25.0, j >= 1 ? 25.0 : -25.0};
                const double z = 0.015 * BenchFlangeSquareBlossom(ys[0], ys[1], ys[2]) - 0.03 * x;
                panel->SetControlPoint(i, j, Krx3DPoint(x, y, z));
            } else {
                const double x = width * i / (count - 1), y = -25.0 + 50.0 * j / 3.0;
                const double z = 2.5 * std::cos(0.7 * i) + 0.015 * y * y - 0.03 * x;
                panel->SetControlPoint(i, j, Krx3DPoint(x, y, z));
            }
        }
    }
    return panel;
}

// The general curve over the panel's spans first to last: a cubic of as
// many uniform spans, x at the span line plus a wave, y from -15 to 15, z on
// the parabolic cylinder (y^2 through its blossoms, x linear).
HevKrRefPtr<KrxNurbsMonoForm> BenchFlangeGeneralCurve(int first, int last) {
    const int spans = last - first;
    const KrxKnotVector knots = BenchFlangeKnots(spans);
    const int count = knots.GetNumberOfControlPoints();
    std::vector<double> values;
    auto knot = [spans](int k) { return std::min(std::max(k - 3, 0), spans) / static_cast<double>(spans); };
    auto y = [](double t) { return -15.0 + 30.0 * t; };
    for (int i = 0; i < count; ++i) {
        const double g = BenchFlangeGreville(spans, i);
        // The wave vanishes at the ends so that the curve ends on the
        // span lines (the panel's border where those are its ends).
        const double wave = (i == 0 || i == count - 1) ? 0.0 : 2.0 * std::sin(1.3 * i);
        const double x = 10.0 * (first + spans * g) + wave;
        const double yy = BenchFlangeSquareBlossom(y(knot(i + 1)), y(knot(i + 2)), y(knot(i + 3)));
        values.insert(values.end(), {x, y(g), 0.015 * yy - 0.03 * x});
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, knots, 3, 1, false);
}

// The same curve as an OpenCASCADE B-spline.
Handle(Geom_BSplineCurve) BenchFlangePeerCurve(const KrxNurbsMonoForm& curve) { return OrvaneOcctTwins::CurveTwin(curve); }

struct BenchFlangeScene {
    HevKrRefPtr<KrxNurbsDiPar> panel;
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    Holder support, curveBody;
    TopoDS_Face peerSupport;
    TopoDS_Wire peerSpine, peerProfile;
    bool general = false;
    bool ok = false;

    // The curve over the spans first to last of a panel of the given spans.
    BenchFlangeScene(int panelSpans, int first, int last, bool generalCurve, bool chain) : general(generalCurve) {
        panel = BenchFlangePanel(panelSpans, general);
        const double n = panelSpans;
        if (general) {
            curve = BenchFlangeGeneralCurve(first, last);
        } else {
            curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(panel->GetIsoCurve(kBenchFlangeIsoV, false));
            if (!curve) return;
            if (last < panelSpans) {
                KrxCurve* rest = nullptr;
                curve->Split(last / n, false, rest);
                HevKrRefPtr<KrxCurve>::Adopt(rest);
            }
            if (first > 0) {
                KrxCurve* rest = nullptr;
                curve->Split(first / n, false, rest);
                auto* tail = dynamic_cast<KrxNurbsMonoForm*>(rest);
                if (tail == nullptr) {
                    HevKrRefPtr<KrxCurve>::Adopt(rest);
                    return;
                }
                curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(tail);
            }
        }
        const int spans = last - first;
        support = Holder(GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, panel, 1));
        if (chain) {
            // The same curve cut at its inner knots: a wire of Bezier pieces.
            HevKrRefPtr<KrxCurve> copy;
            {
                KrxCurve* clone = nullptr;
                curve->Clone(clone);
                copy = HevKrRefPtr<KrxCurve>::Adopt(clone);
            }
            const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
            std::vector<HevKrRefPtr<KrxCurve>> pieces;
            for (int k = 1; k < spans; ++k) {
                KrxCurve* rest = nullptr;
                copy->Split(general ? t0 + (t1 - t0) * k / spans : (first + k) / n, false, rest);
                pieces.push_back(copy);
                copy = HevKrRefPtr<KrxCurve>::Adopt(rest);
                if (!copy) return;
            }
            pieces.push_back(copy);
            auto wire = HevKrMakeRef<KrxWire>(pieces);
            curveBody = Holder(GetBoundTopFactory(nullptr)->CreateBodyFromWire(nullptr, wire, true, 0.001, 0.001));
        } else {
            curveBody =
                Holder(GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(curve), false));
        }

        // The support's border twin, the spine and the line profile along
        // the support's normal at the curve's start.
        const ON_Brep* brep = OperatorTest::BrepOf(support.Get());
        TopoDS_Shape shape;
        std::string why;
        if (brep == nullptr || !zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) return;
        TopExp_Explorer faces(shape, TopAbs_FACE);
        if (!faces.More()) return;
        peerSupport = TopoDS::Face(faces.Current());
        peerSpine = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(BenchFlangePeerCurve(*curve)).Edge()).Wire();
        Krx3DPoint p, q;
        ExactAt(0.0, 1.0, p);
        ExactAt(0.0, 0.0, q);
        peerProfile = BRepBuilderAPI_MakeWire(
                          BRepBuilderAPI_MakeEdge(gp_Pnt(q[0], q[1], q[2]), gp_Pnt(p[0], p[1], p[2])).Edge())
                          .Wire();
        ok = true;
    }

    // The exact flange at relative position t along the curve and fraction
    // s of the length: the base point plus s times the length along the
    // support's unit normal (on the parabolic cylinder in closed form).
    void ExactAt(double t, double s, Krx3DPoint& out) const {
        const double u = curve->GetStartParameter() + (curve->GetEndParameter() - curve->GetStartParameter()) * t;
        Krx3DPoint base;
        Krx3DVector normal;
        if (general) {
            double p[3] = {0.0, 0.0, 0.0};
            curve->Evaluate(u, p);
            base = Krx3DPoint(p);
            normal = Krx3DVector(0.03, -0.03 * p[1], 1.0);
            normal.Normalize();
        } else {
            const double uv[2] = {u, kBenchFlangeIsoV};
            panel->EvaluatePointNormalTo(uv, base, normal);
        }
        out = base + normal * (s * kBenchFlangeLength);
    }

    // Largest distance of the exact flange's points (101 stations, at half
    // and full length) from the shape; -1 when the shape is empty.
    double Deviation(const TopoDS_Shape& shape) const {
        if (shape.IsNull()) return -1.0;
        double worst = 0.0;
        for (int k = 0; k <= 100; ++k) {
            for (double s : {0.5, 1.0}) {
                Krx3DPoint p;
                ExactAt(k / 100.0, s, p);
                BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex(),
                                                    shape);
                if (!distance.IsDone()) return -1.0;
                worst = std::max(worst, distance.Value());
            }
        }
        return worst;
    }
};

// The flange build operator's protocol: inputs, over-crowning, circular,
// configuration, approximation, laws, flange parameters, extension,
// one-sided flag, segmentation, display, fixed support normal, both sides,
// normal smoothing, then the run.
HevKrRefPtr<HevKrTopFlangeOperator> BenchFlangeOperator(const BenchFlangeScene& scene, bool timing) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    CreateTopFlangeOperator(op, config);
    op->SetInputs(scene.curveBody, scene.support, nullptr, nullptr);
    op->SetOvercrowning(0.0, 0.0, 0, 0);
    op->SetCircular(false, 0.0, 0);
    op->SetConfiguration(config);
    op->timeMeasurement = timing;
    op->SetApproximation(4, 0, kBenchFlangeTolerance, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
    op->orderDefinitionOverflow = 0;
    op->parametrisationOverflow = 0;
    op->SetLaws({0.0, 1.0}, {kBenchFlangeLength, kBenchFlangeLength}, {0.0, 0.0});
    op->SetFlangeParameters(2.0, 0.5, 2, false, Krx3DVector(0.0, 0.0, 1.0), Krx3DPoint(), true, 1, 0, 0, 0, 0, 0, 1,
                            0, false, 0.6, true);
    op->SetEdgeExtension(false, false, 0.0, 0.0);
    op->UpdateOneSidedFlag();
    op->SetSegmentationMode(0);
    op->displayFlangePoints = 0;
    op->SetUseFixSupportNormal(true);
    op->SetBothSides(0, 1, 1.0);
    op->SetNormalSmoothingFactor(0.0);
    return op;
}

// Runs with standard output caught in a file; the printed text.
std::string BenchFlangeRunCaught(HevKrTopFlangeOperator& op, Holder& result) {
    std::fflush(stdout);
    char path[] = "/tmp/bench_flange_run_XXXXXX";
    const int file = ::mkstemp(path);
    const int saved = ::dup(1);
    ::dup2(file, 1);
    op.Run(result);
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    ::close(file);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    ::unlink(path);
    return text;
}

// The run's timing lines (seconds since the run's start) turned into the
// seconds of each stage: preparation and curve pieces up to the flange
// curves, the flange curves, the raw data (flange points), the fitting,
// the corners and trims, the transitions (shaping) and the assembly; the
// flange-point total comes on a line of its own.
std::map<std::string, double> BenchFlangeShares(const std::string& text) {
    static const std::pair<const char*, const char*> kMarks[] = {
        {"Befor ComputeFlangeCurves", "prepare"}, {"After ComputeFlangeCurves", "curves"},
        {"After ComputeRawData", "rawdata"},      {"Befor Fitting  ", "other"},
        {"After Fitting", "fitting"},             {"After Trim", "trim"},
        {"After Transition", "shaping"},          {"After MaxTolAssemble", "assembly"}};
    std::map<std::string, double> stage;
    std::istringstream lines(text);
    std::string line;
    double before = 0.0;
    while (std::getline(lines, line)) {
        const std::size_t colon = line.rfind(':');
        if (colon == std::string::npos) continue;
        const double at = std::atof(line.c_str() + colon + 1);
        const std::size_t rows = line.find("Npts:");
        if (rows != std::string::npos) {
            stage["rows"] += std::atof(line.c_str() + rows + 5);
        }
        if (line.find("Compute Flange Point     :") != std::string::npos) {
            stage["points"] += at;
            continue;
        }
        for (const auto& mark : kMarks) {
            if (line.find(mark.first) != std::string::npos) {
                stage[mark.second] += at - before;
                before = at;
                break;
            }
        }
    }
    stage["total"] = before;
    return stage;
}

struct BenchFlangeCase {
    std::string name;
    int panelSpans, first, last;
    bool general, chain;
};

// One row: ours against the peer, then one timed run of ours for the stage
// shares and both results' deviation from the exact flange.
benchpeer::Row BenchFlangeRow(const BenchFlangeCase& c, int runs, bool oursOnly) {
    HevKrTopFactory::ReleaseInstance();
    GetBoundTopFactory(nullptr);
    const BenchFlangeScene scene(c.panelSpans, c.first, c.last, c.general, c.chain);
    if (!scene.ok) {
        std::printf("  %-44s no scene\n", c.name.c_str());
        return {};
    }
    Holder result;
    const benchpeer::Side ours{[&] {
                                   HevKrRefPtr<HevKrTopFlangeOperator> op = BenchFlangeOperator(scene, false);
                                   result = Holder();
                                   op->Run(result);
                                   return static_cast<bool>(result);
                               },
                               nullptr};
    if (oursOnly) {
        for (int k = 0; k < 1000; ++k) ours.call();
        return {};
    }
    TopoDS_Shape peerShape;
    const benchpeer::Side peer{[&] {
                                   BRepOffsetAPI_MakePipeShell pipe(scene.peerSpine);
                                   pipe.SetMode(scene.peerSupport);
                                   pipe.SetTolerance(kBenchFlangeTolerance, kBenchFlangeTolerance, 0.00872664626);
                                   pipe.Add(scene.peerProfile);
                                   pipe.Build();
                                   if (!pipe.IsDone()) return false;
                                   peerShape = pipe.Shape();
                                   return true;
                               },
                               nullptr};
    const benchpeer::Row row = benchpeer::Compare(c.name, ours, peer, runs);
    benchpeer::Print(row);
    if (!row.ok) return row;
    // What measuring the result against the law costs: the same run with
    // and without it, alternating.
    const benchpeer::Side unmeasured{[&] {
                                         HevKrRefPtr<HevKrTopFlangeOperator> op = BenchFlangeOperator(scene, false);
                                         op->measureEdges = false;
                                         Holder bare;
                                         op->Run(bare);
                                         return static_cast<bool>(bare);
                                     },
                                     nullptr};
    const benchpeer::Row cost = benchpeer::Compare(c.name, ours, unmeasured, runs);
    if (cost.ok)
        std::printf("  %-44s measured %.3f / %.3f, unmeasured %.3f / %.3f: +%.0f %% / +%.0f %%\n", "", cost.ours.min,
                    cost.ours.median, cost.peer.min, cost.peer.median, 100.0 * (cost.ours.min / cost.peer.min - 1.0),
                    100.0 * (cost.ours.median / cost.peer.median - 1.0));
    HevKrRefPtr<HevKrTopFlangeOperator> op = BenchFlangeOperator(scene, true);
    Holder timed;
    const std::map<std::string, double> shares = BenchFlangeShares(BenchFlangeRunCaught(*op, timed));
    TopoDS_Shape shape;
    std::string why;
    const ON_Brep* brep = OperatorTest::BrepOf(timed.Get());
    const double deviation =
        brep != nullptr && zh::ToShape(*brep, 1e-6, shape, nullptr, &why) ? scene.Deviation(shape) : -1.0;
    const auto rows = shares.find("rows");
    std::printf("  %-44s deviation ours %.3g peer %.3g; faces %d, rows %d; shares", "", deviation,
                scene.Deviation(peerShape), op->faceCount, rows == shares.end() ? 0 : static_cast<int>(rows->second));
    const auto total = shares.find("total");
    for (const char* name : {"prepare", "curves", "points", "fitting", "shaping", "assembly"}) {
        const auto it = shares.find(name);
        std::printf(" %s %.2f", name,
                    it == shares.end() || total == shares.end() || !(total->second > 0.0) ? 0.0
                                                                                           : it->second / total->second);
    }
    std::printf("\n");
    return row;
}

}  // namespace

// Arguments: a part of the row names to run (all when absent), then "ours"
// to run our side alone (for a profile).
int main(int argc, char** argv) {
    benchpeer::PinToOneCore();
    const std::string only = argc > 1 ? argv[1] : "";
    const bool oursOnly = argc > 2 && std::string(argv[2]) == "ours";
    constexpr int kRuns = 5;
    const int n = kBenchFlangePanelSpans;
    std::vector<BenchFlangeCase> cases;
    // Inside, to the border at one end, border to border; iso and general;
    // iso-curves also as chains of their Bezier pieces.
    for (const bool general : {false, true}) {
        for (const bool chain : {false, true}) {
            if (general && chain) continue;
            for (const int where : {0, 1, 2}) {
                for (const int spans : {1, 4, 16}) {
                    static const char* const kWhere[] = {"inside", "one end", "both ends"};
                    BenchFlangeCase c;
                    c.name = std::to_string(spans) + (spans == 1 ? " span " : " spans ") + kWhere[where] + ", " +
                             (general ? "general" : "iso") + (chain ? " chain" : "");
                    c.panelSpans = where == 2 ? spans : n;
                    c.first = where == 0 ? 1 : where == 1 ? n - spans : 0;
                    c.last = c.first + spans;
                    c.general = general;
                    c.chain = chain;
                    cases.push_back(c);
                }
            }
        }
    }
    if (!oursOnly) benchpeer::PrintHeader("Flange run against the pipe shell", kRuns);
    std::vector<std::pair<std::string, benchpeer::Row>> rows;
    for (const BenchFlangeCase& c : cases) {
        if (only.empty() || c.name.find(only) != std::string::npos) rows.emplace_back(c.name, BenchFlangeRow(c, kRuns, oursOnly));
    }
    if (oursOnly) return 0;
    // Growth from 1 to 16 spans per family (medians): ours and the peer's.
    std::printf("\nGrowth 1 -> 16 spans (median over median)\n");
    for (const auto& one : rows) {
        if (one.first.rfind("1 span ", 0) != 0 || !one.second.ok) continue;
        const std::string family = one.first.substr(7);
        for (const auto& sixteen : rows) {
            if (sixteen.first != "16 spans " + family || !sixteen.second.ok) continue;
            std::printf("  %-36s ours %.2fx  peer %.2fx\n", family.c_str(),
                        sixteen.second.ours.median / one.second.ours.median,
                        sixteen.second.peer.median / one.second.peer.median);
        }
    }
    return 0;
}
