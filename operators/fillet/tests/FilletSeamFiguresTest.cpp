// The seam figure the run's result checks read (`fillet_contact::WidestSeam`,
// the evaluation span by span with its own points and derivatives) against
// two readings that share none of its code: a dense walk of every shared
// edge through the host's own evaluation (4,001 fractions and beside every
// knot of the edge and of each trim), and OpenCASCADE's reading of the same
// body converted (401 samples an edge, its own curves on the faces). On
// folds in strips, posts in holed floors (the ring in one and in four
// faces) and the bicubic pair, every edge two faces share: the figure is
// never below what either reading finds, and no more above the dense
// reading than the slope between its samples allows. Then a seam moved off
// on purpose: a narrow bump laid into one contact's support trim, between
// the measure's even steps, which the measure must find (as the dense walk
// does) and which the check's tolerance must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrFilletContactSeams.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletTwinRuns.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "topology/HevKrTopBody.h"

namespace seam_figures {
namespace {

namespace tb = OrvaneTestBreps;
using Holder = HevKrTopFilletOperator::ObjectHolder;

class FilletSeamFigures : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

ON_Brep* BrepOf(const Holder& object) {
    const HevKrRefPtr<HevKrTopBody> body(object);
    const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
    return impl != nullptr ? impl->GetBrep().object : nullptr;
}

// The largest of the three distances (the two faces' points and the edge's)
// at fraction s of the edge, each through the host's own evaluation.
double HostSeamAt(const ON_Brep& brep, const ON_BrepEdge& edge, double s) {
    const ON_3dPoint e = edge.PointAt(edge.Domain().ParameterAt(s));
    std::vector<ON_3dPoint> faces;
    for (int i = 0; i < edge.m_ti.Count(); ++i) {
        const ON_BrepTrim& trim = brep.m_T[edge.m_ti[i]];
        const ON_3dPoint uv = trim.PointAt(trim.Domain().ParameterAt(trim.m_bRev3d ? 1.0 - s : s));
        faces.push_back(trim.SurfaceOf()->PointAt(uv.x, uv.y));
    }
    double d = 0.0;
    for (size_t i = 0; i < faces.size(); ++i) {
        d = std::max(d, faces[i].DistanceTo(e));
        for (size_t j = 0; j < i; ++j) d = std::max(d, faces[i].DistanceTo(faces[j]));
    }
    return d;
}

// The dense walk: 4,001 even fractions, and each knot of the edge's curve
// and of each trim with points a millionth and a ten-thousandth of the edge
// either side.
double DenseSeam(const ON_Brep& brep, const ON_BrepEdge& edge) {
    std::vector<double> at;
    for (int k = 0; k <= 4000; ++k) at.push_back(k / 4000.0);
    auto knotsOf = [&](const ON_Curve& curve, bool reversed) {
        const int count = curve.SpanCount();
        if (count < 1 || count > 100000) return;
        std::vector<double> knots(size_t(count) + 1);
        if (!curve.GetSpanVector(knots.data())) return;
        for (double x : knots) {
            const double f = curve.Domain().NormalizedParameterAt(x);
            for (double g : {f, f - 1e-6, f + 1e-6, f - 1e-4, f + 1e-4}) {
                if (g >= 0.0 && g <= 1.0) at.push_back(reversed ? 1.0 - g : g);
            }
        }
    };
    knotsOf(edge, false);
    for (int i = 0; i < edge.m_ti.Count(); ++i) {
        const ON_BrepTrim& trim = brep.m_T[edge.m_ti[i]];
        knotsOf(trim, trim.m_bRev3d);
    }
    double widest = 0.0;
    for (double s : at) widest = std::max(widest, HostSeamAt(brep, edge, s));
    return widest;
}

// The measure on one edge alone, searched as the check searches it.
double MeasuredSeam(const ON_Brep& brep, int ei, double enough) {
    std::vector<char> only(size_t(brep.m_E.Count()), 0);
    only[size_t(ei)] = 1;
    ON_3dPoint where;
    return fillet_contact::WidestSeam(brep, where, enough, &only);
}

// OpenCASCADE's figure per shared edge of the converted body (401 samples,
// each face through its own curve of the edge), keyed by the edge's middle.
struct PeerSeam {
    gp_Pnt middle;
    double apart;
};

std::vector<PeerSeam> PeerSeams(const TopoDS_Shape& shape) {
    std::vector<PeerSeam> seams;
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (f0.IsSame(f1)) return;
        const BRepAdaptor_Curve curve(edge);
        const BRepAdaptor_Surface s0(f0), s1(f1);
        const BRepAdaptor_Curve2d c0(edge, f0), c1(edge, f1);
        const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
        PeerSeam seam{curve.Value(0.5 * (t0 + t1)), 0.0};
        for (int i = 0; i <= 400; ++i) {
            const double t = t0 + (t1 - t0) * i / 400.0;
            const gp_Pnt e = curve.Value(t), a = s0.Value(c0.Value(t).X(), c0.Value(t).Y()),
                         b = s1.Value(c1.Value(t).X(), c1.Value(t).Y());
            seam.apart = std::max({seam.apart, a.Distance(b), a.Distance(e), b.Distance(e)});
        }
        seams.push_back(seam);
    });
    return seams;
}

struct Case {
    const char* what;
    tb::FilletPair pair;
    double r;
    bool heldEnds;
};

TEST_F(FilletSeamFigures, EverySharedEdgesFigureIsTheLargestADenseReadingAndThePeersFind) {
    const Case cases[] = {
        {"fold 90 in 16 strips, r 6", tb::Fold(90.0, 16), 6.0, false},
        {"fold 60 in 5 strips, r 4", tb::Fold(60.0, 5), 4.0, false},
        {"fold 120 in 3 strips, r 9", tb::Fold(120.0, 3), 9.0, false},
        {"post R 12 in a holed floor, r 4", tb::PostInHoledFloor(1, 12.0), 4.0, false},
        {"post R 9 in a holed floor, r 7", tb::PostInHoledFloor(1, 9.0), 7.0, false},
        {"post R 12, ring in 4 faces, r 4", tb::PostInHoledFloor(4, 12.0), 4.0, false},
        {"bicubic pair on an S-shaped edge, r 3", tb::BicubicOnSEdge(), 3.0, true},
        {"bicubic pair on an S-shaped edge, r 7", tb::BicubicOnSEdge(), 7.0, true},
    };
    int built = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tb::FilletTwins twins = tb::BuildPair(c.pair);
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, c.r, c.heldEnds);
        int trimmed = 0;
        if (!op->Run(trimmed)) {
            ADD_FAILURE() << "not built";
            continue;
        }
        Holder assembled;
        op->GetAssembledResult(assembled);
        const ON_Brep* brep = BrepOf(assembled);
        ASSERT_NE(brep, nullptr);
        const double tolerance = std::max(op->approxTolerance, 1e-6);
        const fillet_figures::Figures peer = fillet_figures::FiguresOf(assembled);
        ASSERT_TRUE(peer.converted);
        const std::vector<PeerSeam> peerSeams = PeerSeams(peer.shape);
        int edges = 0, matched = 0;
        double widest = 0.0, widestDense = 0.0, widestPeer = 0.0;
        for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
            const ON_BrepEdge& edge = brep->m_E[ei];
            if (edge.m_ti.Count() != 2) continue;
            const ON_BrepTrim &A = brep->m_T[edge.m_ti[0]], &B = brep->m_T[edge.m_ti[1]];
            if (A.SurfaceOf() == nullptr || B.SurfaceOf() == nullptr || A.TrimCurveOf() == nullptr ||
                B.TrimCurveOf() == nullptr || A.m_li < 0 || B.m_li < 0 ||
                brep->m_L[A.m_li].m_fi == brep->m_L[B.m_li].m_fi) {
                continue;
            }
            ++edges;
            const double ours = MeasuredSeam(*brep, ei, tolerance);
            const double dense = DenseSeam(*brep, edge);
            const ON_3dPoint m = edge.PointAt(edge.Domain().Mid());
            double size = 1.0 + std::fabs(m.x) + std::fabs(m.y) + std::fabs(m.z);
            // Never below the dense walk (the measure is searched where the
            // seam is largest), and above it by no more than the seam can
            // grow between two of the walk's samples.
            // (A seam below a hundredth of the tolerance is read at the
            // steps and spans only, its peaks not searched between them: it
            // may read below the dense walk by the seam's own rounding
            // there, far below anything the tolerance tells.)
            if (dense >= 0.01 * tolerance) {
                EXPECT_GE(ours, dense - 1e-12 * size) << "edge " << ei;
            } else {
                EXPECT_GE(ours, dense - 1e-3 * tolerance) << "edge " << ei;
            }
            EXPECT_LE(ours, 1.02 * dense + 1e-11 * size) << "edge " << ei;
            widest = std::max(widest, ours);
            widestDense = std::max(widestDense, dense);
            for (const PeerSeam& p : peerSeams) {
                if (p.middle.Distance(gp_Pnt(m.x, m.y, m.z)) > 1e-6 * size) continue;
                ++matched;
                EXPECT_GE(ours, p.apart - 1e-9 * size) << "edge " << ei << " against the peer's reading";
                widestPeer = std::max(widestPeer, p.apart);
                break;
            }
        }
        std::printf("  %s: %d shared edges (%d read by the peer), widest %.3g, dense %.3g, peer %.3g\n", c.what,
                    edges, matched, widest, widestDense, widestPeer);
        EXPECT_GT(edges, 0);
        EXPECT_GE(matched, edges / 2);
        // The run built it: every seam within its tolerance.
        EXPECT_LE(widest, tolerance);
        ++built;
    }
    EXPECT_EQ(built, static_cast<int>(std::size(cases)));
}

// A contact's support trim with a bump laid in between two of the
// measure's even steps (knots inserted either side of the place, the
// control point between them moved across the trim in the face's
// parameters): the seam there parts by about the bump's height in space.
// Returns the fraction of the edge where it stands; -1 where no such trim
// could be made.
double BumpIntoTrim(ON_Brep& brep, int ei, int side, double height, double width) {
    ON_BrepEdge& edge = brep.m_E[ei];
    ON_BrepTrim& trim = brep.m_T[edge.m_ti[side]];
    const ON_Curve* c2 = trim.TrimCurveOf();
    const ON_Surface* surface = trim.SurfaceOf();
    if (c2 == nullptr || surface == nullptr) return -1.0;
    auto* bumped = new ON_NurbsCurve();
    if (!trim.GetNurbForm(*bumped)) {
        delete bumped;
        return -1.0;
    }
    // Half way between two even steps near a third of the edge.
    const int steps = fillet_contact::kSeamSteps;
    const double s = (std::floor(steps / 3.0) + 0.5) / steps;
    const ON_Interval td = trim.Domain();
    const double at = td.ParameterAt(trim.m_bRev3d ? 1.0 - s : s);
    const double h = width * td.Length() / steps;
    const ON_Interval cd = bumped->Domain();
    // The trim's domain is the curve's (a proxy of all of it).
    if (std::fabs(cd[0] - td[0]) > 1e-12 * (1.0 + td.Length()) || std::fabs(cd[1] - td[1]) > 1e-12 * (1.0 + td.Length())) {
        delete bumped;
        return -1.0;
    }
    // Knots of multiplicity order - 1 at the place and either side of it:
    // the control point at the place is the curve's point there, and moving
    // it moves the curve between the side knots only.
    if (bumped->m_is_rat) {
        delete bumped;
        return -1.0;
    }
    for (double k : {at - h, at, at + h}) bumped->InsertKnot(k, bumped->Order() - 1);
    int nearest = -1;
    double best = HUGE_VAL;
    for (int i = 0; i < bumped->CVCount(); ++i) {
        // The control point's Greville abscissa: the mean of its order - 1 knots.
        double g = 0.0;
        for (int j = 0; j < bumped->Order() - 1; ++j) g += bumped->m_knot[size_t(i + j)];
        g /= bumped->Order() - 1;
        if (std::fabs(g - at) < best) best = std::fabs(g - at), nearest = i;
    }
    ON_3dPoint uv = trim.PointAt(at);
    ON_3dVector tangent = trim.TangentAt(at);
    ON_3dPoint p;
    ON_3dVector su, sv;
    surface->Ev1Der(uv.x, uv.y, p, su, sv);
    ON_3dVector across(-tangent.y, tangent.x, 0.0);
    const double speed = (su * across.x + sv * across.y).Length();
    if (nearest < 0 || !(speed > 0.0)) {
        delete bumped;
        return -1.0;
    }
    ON_3dPoint cv;
    bumped->GetCV(nearest, cv);
    cv = cv + across * (height / speed);
    bumped->SetCV(nearest, cv);
    const int index = brep.AddTrimCurve(bumped);
    if (index < 0) return -1.0;
    fillet_contact::TrimTakesCurve(trim, bumped, index);
    return s;
}

TEST_F(FilletSeamFigures, ASeamMovedOffBetweenTheMeasuresStepsIsFoundAndRefused) {
    const Case cases[] = {
        {"fold 90 in 4 strips, r 6", tb::Fold(90.0, 4), 6.0, false},
        {"post R 12 in a holed floor, r 4", tb::PostInHoledFloor(1, 12.0), 4.0, false},
        {"bicubic pair on an S-shaped edge, r 3", tb::BicubicOnSEdge(), 3.0, true},
    };
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tb::FilletTwins twins = tb::BuildPair(c.pair);
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, c.r, c.heldEnds);
        int trimmed = 0;
        ASSERT_TRUE(op->Run(trimmed));
        Holder assembled;
        op->GetAssembledResult(assembled);
        ON_Brep* brep = BrepOf(assembled);
        ASSERT_NE(brep, nullptr);
        const double tolerance = std::max(op->approxTolerance, 1e-6);
        const Holder alone = op->resultCopy;
        const ON_Brep* fillet = BrepOf(alone);
        ASSERT_NE(fillet, nullptr);
        const std::vector<char> filletFaces = fillet_contact::FilletFacesOf(*brep, *fillet);
        const std::vector<char> contacts = fillet_contact::ContactAndCutEdges(*brep, filletFaces, {}, true);
        // The longest contact edge; its support's trim (the face that is no
        // fillet face) takes the bump.
        int chosen = -1, side = -1;
        double longest = 0.0;
        for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
            const ON_BrepEdge& edge = brep->m_E[ei];
            if (!contacts[size_t(ei)] || edge.m_ti.Count() != 2) continue;
            double length = 0.0;
            if (!edge.GetLength(&length) || !(length > longest)) continue;
            for (int k = 0; k < 2; ++k) {
                const int fi = brep->m_L[brep->m_T[edge.m_ti[k]].m_li].m_fi;
                if (!filletFaces[size_t(fi)]) chosen = ei, side = k, longest = length;
            }
        }
        ASSERT_GE(chosen, 0);
        for (const double times : {3.0, 1.5}) {
            ON_Brep moved(*brep);
            const double s = BumpIntoTrim(moved, chosen, side, times * tolerance, 0.4);
            ASSERT_GE(s, 0.0);
            const double dense = DenseSeam(moved, moved.m_E[chosen]);
            const double at = HostSeamAt(moved, moved.m_E[chosen], s);
            const double even = std::max(HostSeamAt(moved, moved.m_E[chosen], s - 0.5 / fillet_contact::kSeamSteps),
                                         HostSeamAt(moved, moved.m_E[chosen], s + 0.5 / fillet_contact::kSeamSteps));
            ON_3dPoint where;
            std::vector<char> only(size_t(moved.m_E.Count()), 0);
            only[size_t(chosen)] = 1;
            const double full = fillet_contact::WidestSeam(moved, where, HUGE_VAL, &only);
            const double checked = fillet_contact::WidestSeam(moved, where, tolerance, &contacts);
            std::printf("  %s, bump %.1f x tolerance: at the bump %.4g, at the even steps beside it %.4g, dense %.4g, "
                        "measured %.4g (searched to the tolerance %.4g)\n",
                        c.what, times, at, even, dense, full, checked);
            // The bump stands between the even steps: they alone would miss
            // most of it.
            EXPECT_LT(even, 0.5 * at);
            EXPECT_GT(dense, tolerance);
            // The measure finds it as the dense walk does, and the check's
            // search refuses the body with the bump's place.
            EXPECT_GE(full, dense - 1e-12 * (1.0 + dense));
            EXPECT_LE(full, 1.02 * dense + 1e-12);
            EXPECT_GT(checked, tolerance);
            const ON_3dPoint bump = moved.m_E[chosen].PointAt(moved.m_E[chosen].Domain().ParameterAt(s));
            EXPECT_LE(where.DistanceTo(bump), 0.01 * longest) << "refused at (" << where.x << ", " << where.y
                                                               << ", " << where.z << ")";
            ++refused;
        }
    }
    EXPECT_EQ(refused, 6);
}

}  // namespace
}  // namespace seam_figures
