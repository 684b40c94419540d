// A fillet along a chain of many edges is the fillet along the one edge the
// chain stands for: supports cut across the edge into strips (the same surface
// trimmed to 4 or 16 parts of its domain, so the geometry is the same) give,
// joined, the area, free boundary and single shell of the supports left whole;
// open chains on folds of 60, 90 and 120 degrees, on a cylindrical wall and on
// the bicubic pair, and closed rings round a post in 1, 4 and 16 faces against
// the ring in one face.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/fillet/tests/FilletChainPairs.h"
#include "operators/fillet/tests/FilletTwinRuns.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"

namespace fillet_chain_strips_test {

namespace tb = OrvaneTestBreps;

class FilletChainStrips : public UtilityTest::FreshFactoryTest {};

double AreaOf(const TopoDS_Shape& shape) {
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(shape, properties, 1e-7);
    return properties.Mass();
}

int Count(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
    int n = 0;
    for (TopExp_Explorer it(shape, kind); it.More(); it.Next()) ++n;
    return n;
}

using fillet_chain_pairs::FloorAndCylinderWall;
using fillet_chain_pairs::InStrips;
using fillet_chain_pairs::PairInStrips;

// The free boundary as OpenCASCADE's own analysis of free edges finds it.
double FreeBoundsLength(const TopoDS_Shape& shape) {
    double length = 0.0;
    const ShapeAnalysis_FreeBounds bounds(shape, 1e-4, false, false);
    for (const TopoDS_Compound& wires : {bounds.GetClosedWires(), bounds.GetOpenWires()}) {
        for (TopExp_Explorer it(wires, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(it.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            length += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(edge));
        }
    }
    return length;
}

// What a run gives, measured on the joined result and the fillet alone.
struct Measured {
    bool done = false;
    int trimmed = 0;
    int shells = 0, filletFaces = 0;
    bool valid = false;
    double area = 0.0, filletArea = 0.0, freeBoundary = 0.0, freeBounds = 0.0;
};

Measured Fillet(const tb::FilletPair& pair, double r, bool heldEnds) {
    Measured m;
    const tb::FilletTwins twins = tb::BuildPair(pair);
    HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, r, heldEnds);
    if (!op->Run(m.trimmed)) return m;
    HevKrTopFilletOperator::ObjectHolder assembled;
    op->GetAssembledResult(assembled);
    const ON_Brep* joined = assembled ? OperatorTest::BrepOf(assembled.Get()) : nullptr;
    const ON_Brep* fillet = op->resultCopy ? OperatorTest::BrepOf(op->resultCopy.Get()) : nullptr;
    TopoDS_Shape joinedShape, filletShape;
    if (joined == nullptr || fillet == nullptr || !zh::ToShape(*joined, 1e-6, joinedShape) ||
        !zh::ToShape(*fillet, 1e-6, filletShape)) {
        return m;
    }
    m.done = true;
    m.valid = BRepCheck_Analyzer(joinedShape).IsValid();
    m.shells = Count(joinedShape, TopAbs_SHELL);
    m.filletFaces = Count(filletShape, TopAbs_FACE);
    m.area = AreaOf(joinedShape);
    m.filletArea = AreaOf(filletShape);
    m.freeBoundary = fillet_twins::CountOf(joinedShape).freeBoundary;
    m.freeBounds = FreeBoundsLength(joinedShape);
    return m;
}

void ExpectAsOneFace(const Measured& many, const Measured& one, int edges) {
    ASSERT_TRUE(one.done) << "the fillet on the whole supports is not built";
    ASSERT_TRUE(many.done) << "the fillet along the chain is not built";
    EXPECT_EQ(many.trimmed, 3);
    EXPECT_TRUE(many.valid);
    EXPECT_EQ(many.shells, 1);
    // A face per edge at least (on curved supports the joints may take patches
    // of their own).
    EXPECT_GE(many.filletFaces, edges * one.filletFaces);
    EXPECT_NEAR(many.area, one.area, 1e-3 * one.area);
    EXPECT_NEAR(many.filletArea, one.filletArea, 1e-3 * one.filletArea);
    EXPECT_NEAR(many.freeBoundary, one.freeBoundary, 1e-3 * one.freeBoundary);
}

TEST_F(FilletChainStrips, AnOpenChainGivesTheFilletOfItsWholeSupports) {
    struct Case {
        tb::FilletPair whole;
        double r;
        bool heldEnds;
    };
    const std::vector<Case> cases = {
        {tb::Fold(60.0, 1), 4.0, false},      {tb::Fold(90.0, 1), 6.0, false},
        {tb::Fold(120.0, 1), 4.0, false},     {FloorAndCylinderWall(40.0), 6.0, false},
        {tb::BicubicOnSEdge(), 3.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.whole.name << ", r " << c.r);
        const Measured one = Fillet(c.whole, c.r, c.heldEnds);
        ASSERT_TRUE(one.done);
        EXPECT_TRUE(one.valid);
        EXPECT_EQ(one.shells, 1);
        for (int strips : {4, 16}) {
            SCOPED_TRACE(testing::Message() << strips << " strips");
            ExpectAsOneFace(Fillet(PairInStrips(c.whole, strips), c.r, c.heldEnds), one, strips);
        }
    }
}

// A fold of two square planes of side S meeting at the angle a along the x
// axis, rounded with the ball of radius r: the ball touches each plane
// d = r / tan(a / 2) from the edge, the fillet is the arc of pi - a about the
// ball's centre line, and the joined shape is the two planes cut back by d
// with the arc between them. Its area is 2 S (S - d) + (pi - a) r S and its
// free boundary the two far sides (2 S), the four cut sides (4 (S - d)) and
// the fillet's two end arcs (2 (pi - a) r), whatever the number of strips
// the fold is cut into: counts of strips the run was not tuned on, at
// angles and radii beside the bench's.
TEST_F(FilletChainStrips, AFoldInAnyNumberOfStripsIsTheClosedFormRoundedFold) {
    constexpr double kSide = 100.0;
    struct Case {
        double angle;
        double r;
        int strips;
    };
    const std::vector<Case> cases = {
        {90.0, 6.0, 1}, {90.0, 6.0, 7}, {90.0, 6.0, 16}, {90.0, 2.5, 24},
        {60.0, 4.0, 5}, {75.0, 3.0, 11}, {120.0, 8.0, 9}, {135.0, 5.0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fold at " << c.angle << " degrees in " << c.strips << " strips, r " << c.r);
        const double a = c.angle * M_PI / 180.0;
        const double d = c.r / std::tan(0.5 * a);
        const double area = 2.0 * kSide * (kSide - d) + (M_PI - a) * c.r * kSide;
        const double filletArea = (M_PI - a) * c.r * kSide;
        const double boundary = 2.0 * kSide + 4.0 * (kSide - d) + 2.0 * (M_PI - a) * c.r;
        const Measured m = Fillet(tb::Fold(c.angle, c.strips, kSide), c.r, false);
        ASSERT_TRUE(m.done) << "the fillet along the fold is not built";
        EXPECT_EQ(m.trimmed, 3);
        EXPECT_TRUE(m.valid);
        EXPECT_EQ(m.shells, 1);
        EXPECT_GE(m.filletFaces, c.strips);
        EXPECT_NEAR(m.area, area, 1e-4 * area);
        EXPECT_NEAR(m.filletArea, filletArea, 1e-4 * filletArea);
        EXPECT_NEAR(m.freeBounds, boundary, 1e-4 * boundary);
    }
}

TEST_F(FilletChainStrips, AClosedRingGivesTheFilletOfTheRingInOneFace) {
    const Measured one = Fillet(tb::PostInHoledFloor(1, 12.0), 4.0, false);
    ASSERT_TRUE(one.done);
    EXPECT_TRUE(one.valid);
    EXPECT_EQ(one.shells, 1);
    for (int faces : {4, 16}) {
        SCOPED_TRACE(testing::Message() << "ring in " << faces << " faces");
        ExpectAsOneFace(Fillet(tb::PostInHoledFloor(faces, 12.0), 4.0, false), one, faces);
    }
}

// The unit normal of the face at the point of it nearest to p (the face's own
// orientation left aside: the angles below are between lines).
bool NormalNear(const TopoDS_Face& face, const gp_Pnt& p, gp_Dir& normal) {
    const BRepAdaptor_Surface surface(face, true);
    ShapeAnalysis_Surface analysis(BRep_Tool::Surface(face));
    const gp_Pnt2d uv = analysis.ValueOfUV(p, 1e-9);
    gp_Pnt q;
    gp_Vec du, dv;
    surface.D1(uv.X(), uv.Y(), q, du, dv);
    const gp_Vec n = du.Crossed(dv);
    if (n.Magnitude() < 1e-12 || q.Distance(p) > 1e-4) return false;
    normal = gp_Dir(n);
    return true;
}

double LineAngle(const gp_Dir& a, const gp_Dir& b) { return std::acos(std::min(1.0, std::fabs(a.Dot(b)))); }

// A run that hands out a chain says its faces meet the supports and each other
// within the normal tolerance: measured here apart from the run, along every
// edge of the fillet alone at 40 points, between the two fillet faces of a
// shared edge and, on an edge that lies on a support (within a thousandth),
// between the fillet face and the support's face OpenCASCADE finds nearest. On
// chains where the joint improver moves many strips, some by rounding alone:
// folds cut into strip counts and at angles the run was not tuned on, the
// cylindrical wall and the bicubic pair in strips, the post's ring in faces.
TEST_F(FilletChainStrips, AChainsFacesMeetTheirSupportsAndEachOtherWithinTheNormalTolerance) {
    struct Case {
        tb::FilletPair pair;
        double r;
        bool heldEnds;
    };
    const std::vector<Case> cases = {
        {tb::Fold(75.0, 11), 3.0, false},
        {tb::Fold(120.0, 6), 8.0, false},
        {PairInStrips(FloorAndCylinderWall(40.0), 6), 6.0, false},
        {PairInStrips(tb::BicubicOnSEdge(), 5), 3.0, true},
        {tb::PostInHoledFloor(7, 12.0), 4.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pair.name << ", r " << c.r);
        const tb::FilletTwins twins = tb::BuildPair(c.pair);
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, c.r, c.heldEnds);
        int trimmed = 0;
        ASSERT_TRUE(op->Run(trimmed)) << "the fillet along the chain is not built";
        const ON_Brep* fillet = op->resultCopy ? OperatorTest::BrepOf(op->resultCopy.Get()) : nullptr;
        TopoDS_Shape shape;
        ASSERT_TRUE(fillet != nullptr && zh::ToShape(*fillet, 1e-6, shape));
        const double tolerance = op->normalTolerance;
        TopTools_IndexedDataMapOfShapeListOfShape owners;
        TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, owners);
        double toSupports = 0.0, between = 0.0;
        int onSupports = 0, shared = 0;
        for (int i = 1; i <= owners.Extent(); ++i) {
            const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(i));
            if (BRep_Tool::Degenerated(edge)) continue;
            std::vector<TopoDS_Face> faces;
            for (TopTools_ListIteratorOfListOfShape it(owners(i)); it.More(); it.Next()) {
                faces.push_back(TopoDS::Face(it.Value()));
            }
            const BRepAdaptor_Curve curve(edge);
            for (int k = 0; k <= 40; ++k) {
                const double t = curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * k / 40.0;
                const gp_Pnt p = curve.Value(t);
                gp_Dir a, b;
                if (faces.size() == 2) {
                    if (!NormalNear(faces[0], p, a) || !NormalNear(faces[1], p, b)) continue;
                    between = std::max(between, LineAngle(a, b));
                    ++shared;
                    continue;
                }
                if (faces.size() != 1 || !NormalNear(faces[0], p, a)) continue;
                BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(p).Vertex(), twins.shell);
                if (!d.IsDone() || d.NbSolution() < 1 || d.Value() > 1e-3 ||
                    d.SupportTypeShape2(1) != BRepExtrema_IsInFace) {
                    continue;
                }
                if (!NormalNear(TopoDS::Face(d.SupportOnShape2(1)), d.PointOnShape2(1), b)) continue;
                toSupports = std::max(toSupports, LineAngle(a, b));
                ++onSupports;
            }
        }
        EXPECT_GE(onSupports, 30 * 2 * c.pair.chainEdges) << "too few points of the contacts measured";
        EXPECT_GT(shared, 0) << "no joint between strips measured";
        EXPECT_LE(toSupports, tolerance);
        EXPECT_LE(between, tolerance);
    }
}

}  // namespace fillet_chain_strips_test
