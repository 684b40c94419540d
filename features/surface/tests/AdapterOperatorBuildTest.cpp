// The adapter feature built for real on the corner of two fillet strips of
// radius 5 and 8 on a floor and a wall: the result joins the cut-back strips,
// the trimmed planes and the fill smoothly, the trim states are the ones the
// topology operator reports, and an update whose support is gone keeps the
// earlier result.
#include "features/surface/tests/AdapterOperatorFixture.h"

#include "operators/base/HevKrTopDistMinOperator.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace adapter_feature_test;

// The smallest distance from the point to a face of the body (-1 without
// faces).
double DistanceToBody(const BodyRef& body, const Krx3DPoint& p) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    double best = -1.0;
    for (auto& face : faces) {
        HevKrTopDistMinOperator dist(p, face, nullptr);
        if (dist.Execute() && dist.GetDistance() >= 0.0 && (best < 0.0 || dist.GetDistance() < best)) {
            best = dist.GetDistance();
        }
    }
    return best;
}

using AdapterBuildTest = AdapterDocumentTest;

TEST_F(AdapterBuildTest, TheCornerIsClosedThroughTheTopologyOperator) {
    const Corner corner = AddCorner(Doc());
    ASSERT_TRUE(corner.floor && corner.wall && corner.small && corner.large);
    HevKrRefPtr<TestAdapterOperator> op = MakeOperator();
    DescribeCorner(*op, corner);
    HevKrParList* list = op->GetParameterList();
    EXPECT_TRUE(op->HasRequiredInputs());

    EXPECT_EQ(op->Execute(3), 0) << Posted();
    const HevKrRefPtr<HevKrTopObject> result = op->GetResult();
    ASSERT_TRUE(result);
    BodyRef body(dynamic_cast<HevKrTopBody*>(result.Get()));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetDimensionKind(), 2);

    HevKrTopAdapterOperator* top = op->GetTopAdapterOperator();
    ASSERT_NE(top, nullptr);
    const double approx = list->GetDouble(HevKrWString(u"ApproxTolerance"));
    const double normal = list->GetDouble(HevKrWString(u"NewNormalTolerance"));

    // The kept parts of both strips and of both planes are in the result;
    // the strips' parts between the cuts are not.
    const double r5 = 5.0, r8 = 8.0;
    auto onStrip = [](double x, double r) {
        return Krx3DPoint(x, r - r * std::sin(0.7), r - r * std::cos(0.7));
    };
    EXPECT_LT(DistanceToBody(body, onStrip(20.0, r5)), approx);
    EXPECT_LT(DistanceToBody(body, onStrip(80.0, r8)), approx);
    EXPECT_GT(DistanceToBody(body, onStrip(45.0, r5)), 0.1);
    EXPECT_GT(DistanceToBody(body, onStrip(55.0, r8)), 0.1);
    EXPECT_LT(DistanceToBody(body, Krx3DPoint(50.0, 30.0, 0.0)), approx);
    EXPECT_LT(DistanceToBody(body, Krx3DPoint(50.0, 0.0, 30.0)), approx);

    // Along the fill's four boundaries (two cuts across the strips, one
    // connection on the floor, one on the wall) the faces that meet there
    // lie within ApproxTolerance and their kernel normals agree within
    // NewNormalTolerance: the fill meets both strips and both planes.
    HevKrTopAdapterOperator::ObjectList boundaries;
    top->GetBoundaries(boundaries);
    ASSERT_EQ(boundaries.size(), 4u);
    adapter210_test::ExpectSmoothAlongBoundaries(body, boundaries, approx, normal);

    // The trim states are the topology operator's.
    std::vector<int> filletStates, supportStates;
    top->GetResult(&filletStates, &supportStates);
    for (int i = 0; i < 2; ++i) {
        const bool reported = i < static_cast<int>(filletStates.size()) && filletStates[i] == 1;
        EXPECT_EQ(ElementOf(list, u"FilletDataArray", i)->GetBool(HevKrWString(u"AdapterFilletTrimDone")), reported)
            << i;
    }
    ASSERT_EQ(supportStates.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ElementOf(list, u"SupportDataArray", i)->GetBool(HevKrWString(u"AdapterSuppTrimDone")),
                  supportStates[i] == 1)
            << i;
    }

    // The figures of the list are the run's.
    adapter210_test::AdapterStatistics stats = adapter210_test::StatisticsOf(*top);
    EXPECT_EQ(list->GetInt(HevKrWString(u"ResultFaces")), stats.resultFaces);
    EXPECT_EQ(list->GetInt(HevKrWString(u"ResultControlPoints")), stats.controlPoints);
    EXPECT_NEAR(list->GetDouble(HevKrWString(u"ResultDeviation")), stats.deviation, 0.5e-5);
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"ResultNormalDeviation")), stats.normalDeviation);
    EXPECT_LT(stats.normalDeviation, normal);
    // The update does not write the boundary count or the fill state.
    EXPECT_EQ(list->GetInt(HevKrWString(u"NumberOfBoundaries")), 0);
    EXPECT_FALSE(list->GetBool(HevKrWString(u"ResultFillDone")));
    // A final build does.
    EXPECT_EQ(op->Execute(2), 0) << Posted();
    EXPECT_EQ(list->GetInt(HevKrWString(u"NumberOfBoundaries")), 4);
    EXPECT_TRUE(list->GetBool(HevKrWString(u"ResultFillDone")));
}

// A stored adapter whose support was deleted: the update skips the run,
// tells "InconsistentData", keeps the earlier result in the cell and does not
// report success.
TEST_F(AdapterBuildTest, AnUpdateWhoseSupportIsGoneKeepsTheEarlierResult) {
    const Corner corner = AddCorner(Doc());
    HevKrRefPtr<TestAdapterOperator> op = MakeOperator();
    DescribeCorner(*op, corner);
    ASSERT_EQ(op->Execute(3), 0) << Posted();
    const HevKrRefPtr<HevKrTopObject> earlier = op->GetResult();
    ASSERT_TRUE(earlier);
    HevKrErrorMsgHandler::Instance()->ClearMessages();

    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(corner.wall)));
    EXPECT_EQ(op->Execute(3), 3);
    EXPECT_EQ(Posted(), "InconsistentData:3 ");
    EXPECT_EQ(op->GetResult().Get(), earlier.Get());
}

// Without a journal, or without a fillet element, nothing runs: no message,
// the earlier result stays in the cell, and the answer is 3 although that
// result is valid (it no longer follows the inputs).
TEST_F(AdapterBuildTest, ABuildThatCannotRunAnswers3AndKeepsTheEarlierResult) {
    const Corner corner = AddCorner(Doc());
    Script script;
    for (int variant = 0; variant < 2; ++variant) {
        HevKrRefPtr<TestAdapterOperator> op = MakeOperator(&script);
        DescribeCorner(*op, corner);
        HevKrParList* list = op->GetParameterList();
        ASSERT_EQ(op->Execute(0), 0) << Posted();
        const HevKrRefPtr<HevKrTopObject> earlier = op->GetResult();
        ASSERT_TRUE(earlier && earlier->IsValid());
        const int runs = script.runs;
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        if (variant == 0) {
            op->SetJournal(HevKrRefPtr<HevKrJournal>());
        } else {
            ArrayOf(list, u"FilletDataArray")->RemoveElements(false, false);
            EXPECT_FALSE(op->HasRequiredInputs());
        }
        list->SetBool(HevKrWString(u"GlobalTrim"), false);
        for (int mode : {0, 3}) {
            EXPECT_EQ(op->Execute(mode), 3) << variant << " " << mode;
            EXPECT_EQ(op->GetResult().Get(), earlier.Get()) << variant;
        }
        EXPECT_EQ(script.runs, runs) << variant;
        EXPECT_EQ(Posted(), "") << variant;
        // The changed flags are left alone; the build that did not reach the
        // topology operator reports no fill.
        EXPECT_TRUE(list->IsParameterChanged(HevKrWString(u"GlobalTrim"))) << variant;
        EXPECT_FALSE(list->GetBool(HevKrWString(u"ResultFillDone"))) << variant;
        EXPECT_EQ(list->GetInt(HevKrWString(u"NumberOfBoundaries")), 0) << variant;
    }
}

// Trim parameters that are not numbers or lie outside the strips reach the
// topology operator, which leaves such ends uncut: no crash, no result, and
// the build tells it.
TEST_F(AdapterBuildTest, TrimParametersOutsideTheStripsGiveNoCrash) {
    const Corner corner = AddCorner(Doc());
    for (double t : {std::numeric_limits<double>::quiet_NaN(), -0.5, 1.5}) {
        HevKrRefPtr<TestAdapterOperator> op = MakeOperator();
        DescribeCorner(*op, corner);
        HevKrParList* list = op->GetParameterList();
        for (int i = 0; i < 2; ++i) {
            HevKrRefPtr<HevKrParList> e = ElementOf(list, u"FilletDataArray", i);
            e->SetDouble(HevKrWString(u"AdapterTrimParameter"), t);
            e->SetDouble(HevKrWString(u"AdapterTrimParameter2"), t);
        }
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        // The ends stay uncut, so no adapter results: an internal error.
        EXPECT_EQ(op->Execute(0), 3) << t;
        EXPECT_FALSE(op->GetResult()) << t;
        EXPECT_EQ(Posted(), "InternalError:3 ") << t;
    }
}

}  // namespace
