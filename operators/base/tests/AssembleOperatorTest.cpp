#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/profile/HevKrTopAssembleOperatorImpl.h"

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

#include <cmath>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Objects = std::vector<HevKrRefPtr<HevKrTopObject>>;

struct Outcome {
    bool executed = false;
    HevKrRefPtr<HevKrTopObject> result;
    int count = -1;
    int status = -1;
    bool flag = true;
    double tolerance = 0.0;
};

Outcome Assemble(const Objects& objects, double joinTolerance) {
    HevKrTopAssembleOperator op(objects, nullptr);
    op.SetTolerances(joinTolerance, 0.001);
    Outcome out;
    out.executed = op.Execute();
    op.GetResultInfo(out.result, out.count, &out.status, &out.flag, &out.tolerance);
    EXPECT_EQ(op.GetStatus(), 0);
    return out;
}

// Walks every wire of the result along its senses and checks that each
// curve begins where the previous one ended.
void ExpectConnectedWires(const HevKrTopBodyImpl& body, double tolerance) {
    for (const auto& wire : body.GetWires()) {
        const auto& curves = wire->GetCurves();
        const auto& senses = wire->GetSenses();
        ASSERT_EQ(curves.size(), senses.size());
        for (std::size_t i = 1; i < curves.size(); ++i) {
            const ON_3dPoint previousEnd = senses[i - 1] > 0 ? curves[i - 1]->PointAtEnd() : curves[i - 1]->PointAtStart();
            const ON_3dPoint start = senses[i] > 0 ? curves[i]->PointAtStart() : curves[i]->PointAtEnd();
            EXPECT_LT(previousEnd.DistanceTo(start), tolerance) << "curve " << i;
        }
    }
}

// Three segments of a polyline, shuffled and some reversed: one wire whose
// longest segment keeps its own direction.
TEST(AssembleOperator, ShuffledSegmentsChainIntoOneWire) {
    const ON_3dPoint p0(0, 0, 0), p1(3, 0, 0), p2(3, 1, 0), p3(5, 1, 1);
    auto longest = OperatorTest::LineBody(p0, p1);  // length 3
    Objects objects{OperatorTest::LineBody(p2, p1), OperatorTest::LineBody(p3, p2), longest};
    const Outcome out = Assemble(objects, 0.01);
    ASSERT_TRUE(out.executed);
    EXPECT_EQ(out.count, 1);
    EXPECT_EQ(out.status, 1);
    EXPECT_FALSE(out.flag);
    EXPECT_DOUBLE_EQ(out.tolerance, 0.001);
    const HevKrTopBodyImpl* body = OperatorTest::ImplOf(out.result.Get());
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->GetWires().size(), 1u);
    const auto& wire = *body->GetWires()[0];
    ASSERT_EQ(wire.GetCurves().size(), 3u);
    ExpectConnectedWires(*body, 1e-12);
    // The chain runs from p0 to p3, in the direction of the longest segment.
    const auto& curves = wire.GetCurves();
    const auto& senses = wire.GetSenses();
    EXPECT_EQ(senses[0], 1);
    EXPECT_LT(curves[0]->PointAtStart().DistanceTo(p0), 1e-12);
    const ON_3dPoint last = senses[2] > 0 ? curves[2]->PointAtEnd() : curves[2]->PointAtStart();
    EXPECT_LT(last.DistanceTo(p3), 1e-12);
}

// A gap of 0.02 between two segments against the join tolerance.
TEST(AssembleOperator, GapAgainstJoinTolerance) {
    struct Case {
        double tolerance;
        int wires;
    };
    for (const Case c : {Case{0.01, 2}, Case{0.1, 1}, Case{-1.0, 1}, Case{0.02, 2}, Case{0.0201, 1}}) {
        Objects objects{OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)),
                        OperatorTest::LineBody(ON_3dPoint(1.02, 0, 0), ON_3dPoint(2, 0, 0))};
        const Outcome out = Assemble(objects, c.tolerance);
        SCOPED_TRACE(c.tolerance);
        ASSERT_TRUE(out.executed);
        EXPECT_EQ(out.count, c.wires);
        const HevKrTopBodyImpl* body = OperatorTest::ImplOf(out.result.Get());
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(static_cast<int>(body->GetWires().size()), c.wires);
        EXPECT_EQ(body->GetNumberOfWires(), c.wires);
    }
}

TEST(AssembleOperator, SingleSurfaceBodyIsTheResult) {
    auto face = OperatorTest::BodyOver(OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1, 1));
    const Outcome out = Assemble({face}, 0.01);
    ASSERT_TRUE(out.executed);
    EXPECT_EQ(out.count, 1);
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(OperatorTest::ImplOf(out.result.Get()), face->GetBodyImpl());
}

// A curve with a brep cannot be joined: the combination is handed out as a
// new body, the run says it did not join, and neither input changes.
TEST(AssembleOperator, CurveWithBrepIsCombinedNotJoined) {
    auto curve = OperatorTest::LineBody(ON_3dPoint(0, 0, 1), ON_3dPoint(1, 0, 1));
    auto face = OperatorTest::BodyOver(OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1, 1));
    const ON_Brep* inputBrep = face->GetBodyImpl()->GetBrep().object;
    const auto curveObjects = curve->GetBodyImpl()->GetObjects().size();

    const Outcome out = Assemble({face, curve}, 0.01);
    EXPECT_FALSE(out.executed);
    EXPECT_EQ(out.status, HevKrTopAssembleOperatorImpl::kStatusCombinedNotJoined);
    EXPECT_EQ(out.count, 1);
    const HevKrTopBodyImpl* combined = OperatorTest::ImplOf(out.result.Get());
    ASSERT_NE(combined, nullptr);
    EXPECT_NE(combined, face->GetBodyImpl());
    ASSERT_EQ(combined->GetObjects().size(), 2u);
    EXPECT_NE(ON_Brep::Cast(combined->GetObjects()[0].object), nullptr);
    EXPECT_NE(ON_Curve::Cast(combined->GetObjects()[1].object), nullptr);
    // The inputs hold what they held.
    EXPECT_EQ(face->GetBodyImpl()->GetBrep().object, inputBrep);
    EXPECT_EQ(inputBrep->FaceCount(), 1);
    EXPECT_EQ(curve->GetBodyImpl()->GetObjects().size(), curveObjects);
}

// Two breps the host does not join: the result is a new brep with both
// faces, Execute false, and the first input keeps its single face.
TEST(AssembleOperator, UnjoinableBrepsAreCombinedWithoutTouchingTheInputs) {
    zh::ClearPreparedResults();
    auto a = OperatorTest::BodyOver(OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1, 1));
    auto b = OperatorTest::BodyOver(OperatorTest::PlanarFace(ON_3dPoint(5, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1, 1));
    zh::PreparedResult nothing;  // the host answers no joined brep
    zh::PrepareNextResult(zh::HostOp::JoinBreps, std::move(nothing));
    const Outcome out = Assemble({a, b}, 0.01);
    EXPECT_FALSE(out.executed);
    EXPECT_EQ(out.status, HevKrTopAssembleOperatorImpl::kStatusCombinedNotJoined);
    const ON_Brep* combined = OperatorTest::BrepOf(out.result.Get());
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->FaceCount(), 2);
    EXPECT_EQ(a->GetBodyImpl()->GetBrep()->FaceCount(), 1);
    EXPECT_EQ(b->GetBodyImpl()->GetBrep()->FaceCount(), 1);
    EXPECT_NE(combined, a->GetBodyImpl()->GetBrep().object);
    zh::ClearPreparedResults();
}

// Three unit squares: two side by side, sharing an edge, and one far off.
// They make no one body; asked to, the run joins where they meet: one brep
// holding all three faces, the shared edge joined, the far face apart, with
// Execute false and the status "combined"; otherwise no edge is joined.
TEST(AssembleOperator, PiecesThatMakeNoOneBodyAreJoinedWhereTheyMeetWhenAsked) {
    zh::ClearPreparedResults();
    const ON_3dVector x(1, 0, 0), y(0, 1, 0);
    const Objects squares{OperatorTest::BodyOver(OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), x, y, 1, 1)),
                          OperatorTest::BodyOver(OperatorTest::PlanarFace(ON_3dPoint(7, 0, 0), x, y, 1, 1)),
                          OperatorTest::BodyOver(OperatorTest::PlanarFace(ON_3dPoint(1, 0, 0), x, y, 1, 1))};
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "joined where they meet" : "side by side");
        HevKrTopAssembleOperator op(squares, nullptr);
        op.SetTolerances(0.01, 0.001);
        op.SetJoinWhereTheyMeet(asked);
        EXPECT_FALSE(op.Execute());
        HevKrRefPtr<HevKrTopObject> result;
        int count = 0;
        int status = 0;
        op.GetResultInfo(result, count, &status);
        EXPECT_EQ(status, HevKrTopAssembleOperatorImpl::kStatusCombinedNotJoined);
        const ON_Brep* brep = OperatorTest::BrepOf(result.Get());
        ASSERT_NE(brep, nullptr);
        EXPECT_EQ(brep->FaceCount(), 3);
        int shared = 0;
        for (int e = 0; e < brep->EdgeCount(); ++e) {
            if (brep->Edge(e)->TrimCount() == 2) {
                ++shared;
                const ON_3dPoint middle = brep->Edge(e)->PointAt(brep->Edge(e)->Domain().Mid());
                EXPECT_LT(middle.DistanceTo(ON_3dPoint(1, 0.5, 0)), 1e-9) << "not the edge the squares share";
            }
        }
        EXPECT_EQ(shared, asked ? 1 : 0);
        for (const HevKrRefPtr<HevKrTopObject>& square : squares) {
            EXPECT_EQ(OperatorTest::BrepOf(square.Get())->FaceCount(), 1) << "an input changed";
        }
    }
}

ON_3dVector OrientedNormalAtMiddle(const ON_BrepFace& face) {
    ON_3dPoint p;
    ON_3dVector n;
    face.EvNormal(face.Domain(0).Mid(), face.Domain(1).Mid(), p, n);
    return face.m_bRev ? -n : n;
}

// The host hands back a joined brep whose faces point different ways; the
// faces are turned to agree with the inputs they came from.
TEST(AssembleOperator, JoinedFacesAreOrientedLikeTheirInputs) {
    struct Case {
        bool firstReversed;
        bool secondReversed;
    };
    for (const Case c : {Case{false, true}, Case{true, false}, Case{true, true}, Case{false, false}}) {
        zh::ClearPreparedResults();
        // Two unit squares side by side on z = 0, both facing +z, the second
        // built with its u axis running backwards (its surface normal is -z,
        // the face reversed to face +z).
        ON_Brep* first = OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1, 1);
        ON_Brep* second = OperatorTest::PlanarFace(ON_3dPoint(2, 0, 0), ON_3dVector(-1, 0, 0), ON_3dVector(0, 1, 0), 1, 1, true);
        auto a = OperatorTest::BodyOver(first);
        auto b = OperatorTest::BodyOver(second);

        auto* joined = new ON_Brep(*first);
        joined->Append(*second);
        joined->Face(0)->m_bRev = c.firstReversed;
        joined->Face(1)->m_bRev = c.secondReversed;
        zh::PreparedResult r;
        r.breps.Append(joined);
        zh::PrepareNextResult(zh::HostOp::JoinBreps, std::move(r));

        const Outcome out = Assemble({a, b}, 0.01);
        SCOPED_TRACE(testing::Message() << c.firstReversed << c.secondReversed);
        ASSERT_TRUE(out.executed);
        EXPECT_EQ(out.status, 1);
        EXPECT_EQ(out.count, 1);
        const ON_Brep* result = OperatorTest::BrepOf(out.result.Get());
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->FaceCount(), 2);
        for (int fi = 0; fi < 2; ++fi) {
            EXPECT_GT(OrientedNormalAtMiddle(*result->Face(fi)).z, 0.99) << "face " << fi;
        }
        // The inputs keep their own orientation.
        EXPECT_FALSE(first->Face(0)->m_bRev);
        EXPECT_TRUE(second->Face(0)->m_bRev);
    }
    zh::ClearPreparedResults();
}

TEST(AssembleOperator, NothingToAssemble) {
    HevKrRefPtr<HevKrTopObject> held = OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    const HevKrTopObject* before = held.Get();
    for (const Objects& objects : {Objects{}, Objects{nullptr, nullptr}}) {
        HevKrTopAssembleOperator op(objects, nullptr);
        EXPECT_FALSE(op.Execute());
        HevKrRefPtr<HevKrTopObject> out = held;
        op.GetResult(out);
        EXPECT_EQ(out.Get(), before);
        int count = 42;
        op.GetResultInfo(out, count);
        EXPECT_EQ(count, 42);
        EXPECT_EQ(op.GetStatus(), 0);
    }
}

// A non-finite join tolerance joins nothing.
TEST(AssembleOperator, NaNToleranceFails) {
    Objects objects{OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)),
                    OperatorTest::LineBody(ON_3dPoint(1, 0, 0), ON_3dPoint(2, 0, 0))};
    const Outcome out = Assemble(objects, std::nan(""));
    EXPECT_FALSE(out.executed);
    EXPECT_EQ(out.result, nullptr);
}

// Brep edges chain like curves, and the brep they belong to is left alone.
TEST(AssembleOperator, EdgesChainThroughCopiesOfTheirCurves) {
    auto face = OperatorTest::BodyOver(OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 2, 1));
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    face->GetEdges(edges);
    ASSERT_EQ(edges.size(), 4u);
    Objects objects;
    for (const auto& edge : edges) {
        objects.push_back(CreateBodyFromFaceDefault(HevKrRefPtr<HevKrTopCell>(edge.Get())));
    }
    std::reverse(objects.begin(), objects.end());
    const Outcome out = Assemble(objects, 0.01);
    ASSERT_TRUE(out.executed);
    EXPECT_EQ(out.count, 1);
    const HevKrTopBodyImpl* body = OperatorTest::ImplOf(out.result.Get());
    ASSERT_NE(body, nullptr);
    ExpectConnectedWires(*body, 1e-9);
    EXPECT_EQ(face->GetBodyImpl()->GetBrep()->EdgeCount(), 4);
}

}  // namespace

namespace {

// GetResult hands out only a joined result; the combination of pieces that
// did not join is there for GetResultInfo alone.
TEST(AssembleOperator, GetResultOnlyAfterAJoin) {
    auto curve = OperatorTest::LineBody(ON_3dPoint(0, 0, 1), ON_3dPoint(1, 0, 1));
    auto face = OperatorTest::BodyOver(OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1, 1));
    HevKrTopAssembleOperator op({curve, face}, nullptr);
    HevKrRefPtr<HevKrTopObject> slot = curve;
    op.GetResult(slot);
    EXPECT_EQ(slot.Get(), curve.Get());
    EXPECT_FALSE(op.Execute());
    op.GetResult(slot);
    EXPECT_EQ(slot.Get(), curve.Get());
    int count = 0;
    int status = 0;
    op.GetResultInfo(slot, count, &status);
    EXPECT_NE(slot.Get(), curve.Get());
    EXPECT_EQ(status, 2);

    HevKrTopAssembleOperator joined({curve}, nullptr);
    ASSERT_TRUE(joined.Execute());
    HevKrRefPtr<HevKrTopObject> result;
    joined.GetResult(result);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(OperatorTest::ImplOf(result.Get())->GetNumberOfWires(), 1);
}

}  // namespace

namespace {

// A body of two wires (an earlier assembly that left a gap) joins with the
// segment bridging the gap: every wire takes part, not only the first.
TEST(AssembleOperator, EveryWireOfAnInputBodyTakesPart) {
    Objects apart{OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)),
                  OperatorTest::LineBody(ON_3dPoint(2, 0, 0), ON_3dPoint(3, 0, 0))};
    const Outcome first = Assemble(apart, 0.01);
    ASSERT_TRUE(first.executed);
    ASSERT_EQ(first.count, 2);
    const Outcome bridged = Assemble({first.result, OperatorTest::LineBody(ON_3dPoint(1, 0, 0), ON_3dPoint(2, 0, 0))}, 0.01);
    ASSERT_TRUE(bridged.executed);
    EXPECT_EQ(bridged.count, 1);
    const HevKrTopBodyImpl* body = OperatorTest::ImplOf(bridged.result.Get());
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->GetWires().size(), 1u);
    EXPECT_EQ(body->GetWires()[0]->GetCurves().size(), 3u);
    ExpectConnectedWires(*body, 1e-12);
}

}  // namespace

#include "testing/breps/OrvaneTestBreps.h"

namespace {

// Two flat patches sharing an edge, the second turned the wrong way in the
// joined brep the host hands back: the neighbours across the shared edge
// disagree, and the wrong one is turned back to its input's side.
TEST(AssembleOperator, NeighboursAcrossASharedEdgeAreMadeToAgree) {
    using namespace OrvaneTestBreps;
    Description description;
    description.name = "two patches";
    for (const double x0 : {0.0, 10.0}) {
        Face face;
        face.surface = BulgingPatch(x0, 0.0, 0.0, 0.0);
        Loop loop;
        loop.trims = {Line2d(0, 0, 1, 0), Line2d(1, 0, 1, 1), Line2d(1, 1, 0, 1), Line2d(0, 1, 0, 0)};
        face.loops.push_back(loop);
        description.faces.push_back(face);
    }
    const Twins twins = Build(description);
    ASSERT_EQ(twins.brep->FaceCount(), 2);
    int shared = 0;
    for (int ei = 0; ei < twins.brep->EdgeCount(); ++ei) {
        shared += twins.brep->Edge(ei)->TrimCount() == 2 ? 1 : 0;
    }
    ASSERT_EQ(shared, 1);

    for (const int wrong : {0, 1}) {
        zh::ClearPreparedResults();
        auto a = OperatorTest::BodyOver(twins.brep->DuplicateFace(0, false));
        auto b = OperatorTest::BodyOver(twins.brep->DuplicateFace(1, false));
        auto* joined = new ON_Brep(*twins.brep);
        joined->Face(wrong)->m_bRev = !joined->Face(wrong)->m_bRev;
        zh::PreparedResult r;
        r.breps.Append(joined);
        zh::PrepareNextResult(zh::HostOp::JoinBreps, std::move(r));

        const Outcome out = Assemble({a, b}, 0.01);
        SCOPED_TRACE(wrong);
        ASSERT_TRUE(out.executed);
        const ON_Brep* result = OperatorTest::BrepOf(out.result.Get());
        ASSERT_NE(result, nullptr);
        for (int fi = 0; fi < 2; ++fi) {
            const ON_3dVector expected = OrientedNormalAtMiddle(*twins.brep->Face(fi));
            EXPECT_GT(ON_DotProduct(OrientedNormalAtMiddle(*result->Face(fi)), expected), 0.99) << "face " << fi;
        }
    }
    zh::ClearPreparedResults();
}

}  // namespace

namespace {

struct FaceFrame {
    ON_3dVector du;
    ON_3dVector dv;
    ON_3dVector outward;
};

// The breps the host is asked to join, as seen by the host.
std::vector<FaceFrame> FramesHandedToTheJoin(const Objects& objects, bool align) {
    zh::ClearPreparedResults();
    std::vector<FaceFrame> frames;
    zh::PreparedResult r;
    r.breps.Append(OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 2, 1));
    r.inspect_breps = [&frames](ON_SimpleArray<ON_Brep*>& inputs) {
        for (int i = 0; i < inputs.Count(); ++i) {
            const ON_BrepFace* face = inputs[i] != nullptr ? inputs[i]->Face(0) : nullptr;
            ASSERT_NE(face, nullptr);
            FaceFrame frame;
            ON_3dPoint p;
            const double u = face->Domain(0).Mid();
            const double v = face->Domain(1).Mid();
            face->Ev1Der(u, v, p, frame.du, frame.dv);
            frame.outward = OrientedNormalAtMiddle(*face);
            frames.push_back(frame);
        }
    };
    zh::PrepareNextResult(zh::HostOp::JoinBreps, std::move(r));
    HevKrTopAssembleOperator op(objects, nullptr);
    op.SetMergeFaces(align);
    EXPECT_TRUE(op.Execute());
    zh::ClearPreparedResults();
    return frames;
}

// A face whose parametrisation runs against its neighbour's across their
// common edge (u reversed, or u and v exchanged) is rebuilt to run alike
// before the join, still facing the same way; without the option it is
// handed over as it is.
TEST(AssembleOperator, MergeFacesAlignsNeighbouringParametrisations) {
    struct Case {
        const char* name;
        ON_3dPoint origin;
        ON_3dVector xAxis;
        ON_3dVector yAxis;
        bool reversed;
    };
    const Case cases[] = {
        {"u reversed", ON_3dPoint(2, 0, 0), ON_3dVector(-1, 0, 0), ON_3dVector(0, 1, 0), true},
        {"v reversed", ON_3dPoint(1, 1, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, -1, 0), true},
        {"u and v exchanged", ON_3dPoint(1, 0, 0), ON_3dVector(0, 1, 0), ON_3dVector(1, 0, 0), true},
        {"already alike", ON_3dPoint(1, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = OperatorTest::BodyOver(OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1, 1));
        auto b = OperatorTest::BodyOver(OperatorTest::PlanarFace(c.origin, c.xAxis, c.yAxis, 1, 1, c.reversed));
        const std::vector<FaceFrame> aligned = FramesHandedToTheJoin({a, b}, true);
        ASSERT_EQ(aligned.size(), 2u);
        for (const FaceFrame& frame : aligned) {
            EXPECT_GT(frame.du.x, 0.99);
            EXPECT_GT(frame.dv.y, 0.99);
            EXPECT_GT(frame.outward.z, 0.99);
        }
        // The inputs themselves are not rebuilt.
        const ON_BrepFace* inputFace = b->GetBodyImpl()->GetBrep()->Face(0);
        ON_3dPoint p;
        ON_3dVector du;
        ON_3dVector dv;
        inputFace->Ev1Der(0.5, 0.5, p, du, dv);
        EXPECT_NEAR(ON_DotProduct(du, c.xAxis), 1.0, 1e-12);

        const std::vector<FaceFrame> asGiven = FramesHandedToTheJoin({a, b}, false);
        ASSERT_EQ(asGiven.size(), 2u);
        EXPECT_NEAR(ON_DotProduct(asGiven[1].du, c.xAxis), 1.0, 1e-12);
    }
}

}  // namespace

namespace {

// Two faces side by side, joined by the host itself: one brep sharing the
// edge between them, every face still facing up, the inputs as they were.
TEST(AssembleOperator, HostJoinsTwoFacesSharingAnEdge) {
    zh::ClearPreparedResults();
    struct Case {
        const char* name;
        ON_3dPoint origin;
        ON_3dVector xAxis;
        bool reversed;
    };
    for (const Case c : {Case{"alike", ON_3dPoint(1, 0, 0), ON_3dVector(1, 0, 0), false},
                         Case{"second built backwards", ON_3dPoint(2, 0, 0), ON_3dVector(-1, 0, 0), true}}) {
        SCOPED_TRACE(c.name);
        auto a = OperatorTest::BodyOver(OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1, 1));
        auto b = OperatorTest::BodyOver(OperatorTest::PlanarFace(c.origin, c.xAxis, ON_3dVector(0, 1, 0), 1, 1, c.reversed));
        const ON_Brep before(*b->GetBodyImpl()->GetBrep());
        const Outcome out = Assemble({a, b}, 0.01);
        ASSERT_TRUE(out.executed);
        EXPECT_EQ(out.status, 1);
        EXPECT_EQ(out.count, 1);
        const ON_Brep* joined = OperatorTest::BrepOf(out.result.Get());
        ASSERT_NE(joined, nullptr);
        EXPECT_TRUE(joined->IsValid());
        ASSERT_EQ(joined->FaceCount(), 2);
        int shared = 0;
        for (int ei = 0; ei < joined->EdgeCount(); ++ei) {
            shared += joined->Edge(ei)->TrimCount() == 2 ? 1 : 0;
        }
        EXPECT_EQ(shared, 1);
        for (int fi = 0; fi < 2; ++fi) {
            EXPECT_GT(OrientedNormalAtMiddle(*joined->Face(fi)).z, 0.99) << "face " << fi;
        }
        EXPECT_EQ(a->GetBodyImpl()->GetBrep()->FaceCount(), 1);
        EXPECT_EQ(b->GetBodyImpl()->GetBrep()->EdgeCount(), before.EdgeCount());
        EXPECT_EQ(b->GetBodyImpl()->GetBrep()->Face(0)->m_bRev, c.reversed);
    }
}

}  // namespace
