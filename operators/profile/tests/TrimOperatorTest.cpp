// The trim operator on its parameter record. The pieces are checked by
// where they lie and by their areas against the closed forms of the cut
// plate, the error keys and codes against the record's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "operators/base/HevKrConvertToBasicFaceTopOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrTopTrimOperator.h"
#include "operators/profile/tests/TrimPlateFixture.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFace.h"

namespace {

class TrimOperator : public TrimPlateTest {
protected:
    // The plane x = 1.5.
    static KrxMatPlane CutPlane() {
        return KrxMatPlane(Krx3DPoint(1.5, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    }
    static HevKrRefPtr<HevKrTopTrimParameter> Record(int side, int reapproximation = 0) {
        auto record = HevKrMakeRef<HevKrTopTrimParameter>();
        record->m_body = Plate();
        record->m_plane = CutPlane();
        record->m_side = side;
        record->m_reapproximation = reapproximation;
        return record;
    }
};

const HevKrTopBody* AsBody(const HevKrRefPtr<HevKrTopObject>& object) {
    return object && object->IsA(HevKrTopBody::StaticTypeDescriptor()) ? static_cast<const HevKrTopBody*>(object.Get())
                                                                       : nullptr;
}

double TrimOperatorArea(const HevKrRefPtr<HevKrTopObject>& object) {
    const HevKrTopBody* body = AsBody(object);
    if (body == nullptr) return -1.0;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    double a = 0.0;
    for (const auto& f : faces) a += f->GetArea();
    return a;
}

bool Holds(const HevKrRefPtr<HevKrTopObject>& object, const Krx3DPoint& p) {
    const HevKrTopBody* body = AsBody(object);
    return body != nullptr && body->ClosestPoint(p, nullptr, nullptr, 0.0) < 1e-6;
}

std::string Std(const HevKrString& text) { return text.GetData() != nullptr ? std::string(text.GetData()) : std::string(); }

const Krx3DPoint kLeft(0.5, 1.5, 0), kRight(3.0, 1.5, 0);

// No trimming object: the record's plane cuts. Split keeps both pieces,
// 1 and -1 one each, and together they are the plate.
TEST_F(TrimOperator, ThePlaneCutsWithoutATrimmingObject) {
    HevKrTopTrimOperator op;
    auto split = Record(0);
    ASSERT_EQ(op.Execute(*split), HevKrTopTrimOperator::kSucceeded);
    ASSERT_TRUE(split->m_firstResult);
    ASSERT_TRUE(split->m_secondResult);
    std::vector<double> areas{TrimOperatorArea(split->m_firstResult), TrimOperatorArea(split->m_secondResult)};
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 1.5 * 3, 1e-6);
    EXPECT_NEAR(areas[1], 2.5 * 3, 1e-6);
    EXPECT_NE(Holds(split->m_firstResult, kLeft), Holds(split->m_secondResult, kLeft));
    EXPECT_EQ(split->m_deviation, 0.0);

    std::vector<HevKrRefPtr<HevKrTopObject>> kept;
    for (int side : {1, -1}) {
        SCOPED_TRACE(side);
        auto record = Record(side);
        ASSERT_EQ(op.Execute(*record), HevKrTopTrimOperator::kSucceeded);
        ASSERT_TRUE(record->m_firstResult);
        EXPECT_FALSE(record->m_secondResult);
        EXPECT_TRUE(Holds(record->m_firstResult, kLeft) != Holds(record->m_firstResult, kRight));
        kept.push_back(record->m_firstResult);
    }
    EXPECT_NEAR(TrimOperatorArea(kept[0]) + TrimOperatorArea(kept[1]), 12.0, 1e-6);
    EXPECT_NE(Holds(kept[0], kLeft), Holds(kept[1], kLeft));

    // The plane reaches the body wherever its origin lies.
    auto far = Record(1);
    far->m_plane = KrxMatPlane(Krx3DPoint(1.5, 5000, -3000), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    ASSERT_EQ(op.Execute(*far), HevKrTopTrimOperator::kSucceeded);
    EXPECT_NEAR(TrimOperatorArea(far->m_firstResult), TrimOperatorArea(kept[0]), 1e-6);
}

// A surface body cutting like the plane, and a curve body on the plate used
// where it lies or, above the plate, projected along Z turned to the normal:
// the same pieces (areas 4 and 8 for the line y = 1).
TEST_F(TrimOperator, SurfaceAndCurveTrimmingObjectsCut) {
    HevKrTopTrimOperator op;
    auto bySurface = Record(0);
    bySurface->m_trimmingObject = UtilityTest::SurfaceBody(UtilityTest::Bilinear({1.5, -1, -1}, {1.5, 4, -1}, {1.5, -1, 1}, {1.5, 4, 1}));
    ASSERT_EQ(op.Execute(*bySurface), HevKrTopTrimOperator::kSucceeded);
    std::vector<double> areas{TrimOperatorArea(bySurface->m_firstResult), TrimOperatorArea(bySurface->m_secondResult)};
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 4.5, 1e-6);
    EXPECT_NEAR(areas[1], 7.5, 1e-6);

    struct Case {
        const char* name;
        double height;
        int project;
        int type;
    };
    const Case cases[] = {
        {"on the plate, not projected", 0.0, 0, 0},
        {"above, along the body's normal", 2.0, 1, 0},
        {"above, along Z", 2.0, 1, 3},
        {"below, along Z", -2.0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = Record(0);
        record->m_trimmingObject = UtilityTest::PolylineBody({{-1, 1, c.height}, {5, 1, c.height}});
        record->m_projectCurve = c.project;
        record->m_projectionType = c.type;
        ASSERT_EQ(op.Execute(*record), HevKrTopTrimOperator::kSucceeded) << Std(record->m_errorKey);
        std::vector<double> a{TrimOperatorArea(record->m_firstResult), TrimOperatorArea(record->m_secondResult)};
        std::sort(a.begin(), a.end());
        EXPECT_NEAR(a[0], 4.0, 1e-3);
        EXPECT_NEAR(a[1], 8.0, 1e-3);
        const Krx3DPoint below(2, 0.5, 0), above(2, 2, 0);
        EXPECT_NE(Holds(record->m_firstResult, below), Holds(record->m_secondResult, below));
        EXPECT_NE(Holds(record->m_firstResult, above), Holds(record->m_secondResult, above));
    }
}

// A closed comb whose teeth reach down into the plate from beyond its top
// edge: one side of it is the teeth, each a piece of its own, the other
// the plate with the notches. Kept on either side, the one result holds
// every piece of that side: each tooth's point and none between them, or
// the other way round, the areas n 0.6 and 12 - n 0.6 (each tooth 0.4 wide
// reaching 1.5 into the plate), whatever the teeth's count. A split into
// the teeth and the rest is refused.
TEST_F(TrimOperator, AOneSidedTrimWhoseSideFallsApartKeepsEveryPiece) {
    HevKrTopTrimOperator op;
    for (const int teeth : {2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << teeth << " teeth");
        std::vector<Krx3DPoint> comb;
        std::vector<Krx3DPoint> inTeeth, between;
        const double width = 0.4, foot = 1.5, under = 3.4, top = 3.8;
        const double pitch = 3.2 / teeth;
        for (int i = 0; i < teeth; ++i) {
            const double x = 0.5 + i * pitch;
            comb.emplace_back(x, foot, 0.0);
            comb.emplace_back(x + width, foot, 0.0);
            if (i + 1 < teeth) {
                comb.emplace_back(x + width, under, 0.0);
                comb.emplace_back(x + pitch, under, 0.0);
                between.emplace_back(x + 0.5 * (width + pitch), 2.5, 0.0);
            }
            inTeeth.emplace_back(x + 0.5 * width, 2.5, 0.0);
        }
        comb.emplace_back(0.5 + (teeth - 1) * pitch + width, top, 0.0);
        comb.emplace_back(0.5, top, 0.0);
        comb.push_back(comb.front());
        double areas = 0.0;
        int toothSides = 0;
        for (const int side : {1, -1}) {
            SCOPED_TRACE(side);
            auto record = Record(side);
            record->m_trimmingObject = UtilityTest::PolylineBody(comb);
            ASSERT_EQ(op.Execute(*record), HevKrTopTrimOperator::kSucceeded) << Std(record->m_errorKey);
            ASSERT_TRUE(record->m_firstResult);
            EXPECT_FALSE(record->m_secondResult);
            const bool teethKept = Holds(record->m_firstResult, inTeeth.front());
            for (const Krx3DPoint& p : inTeeth) EXPECT_EQ(Holds(record->m_firstResult, p), teethKept);
            for (const Krx3DPoint& p : between) EXPECT_NE(Holds(record->m_firstResult, p), teethKept);
            EXPECT_NE(Holds(record->m_firstResult, Krx3DPoint(2.0, 0.5, 0.0)), teethKept);
            const double area = TrimOperatorArea(record->m_firstResult);
            EXPECT_NEAR(area, teethKept ? 0.6 * teeth : 12.0 - 0.6 * teeth, 1e-6);
            areas += area;
            toothSides += teethKept ? 1 : 0;
        }
        EXPECT_EQ(toothSides, 1);
        EXPECT_NEAR(areas, 12.0, 1e-6);
        // Split, the comb makes more pieces than the record's two: refused,
        // never two of them handed out as the two sides.
        auto split = Record(0);
        split->m_trimmingObject = UtilityTest::PolylineBody(comb);
        EXPECT_EQ(op.Execute(*split), HevKrTopTrimOperator::kFailed);
        EXPECT_EQ(Std(split->m_errorKey), "TrimOperationFailed");
        EXPECT_FALSE(split->m_firstResult);
        EXPECT_FALSE(split->m_secondResult);
    }
}

// Rebuilding is asked for: each cut piece of the plate lies between two
// opposite iso sides of the plate's surface, so the basic-face conversion
// rebuilds it as one untrimmed plane face of the same area. (The rebuild
// tests cover the other cases.)
TEST_F(TrimOperator, FourEdgedPiecesOfAPlateAreRebuiltAsPlaneFaces) {
    HevKrTopTrimOperator op;
    auto record = Record(1, 1);
    ASSERT_EQ(op.Execute(*record), HevKrTopTrimOperator::kSucceeded);
    EXPECT_EQ(Std(record->m_errorKey), "");
    ASSERT_TRUE(record->m_firstResult);
    const double area = TrimOperatorArea(record->m_firstResult);
    EXPECT_TRUE(std::fabs(area - 4.5) < 1e-3 || std::fabs(area - 7.5) < 1e-3) << area;
    EXPECT_GE(record->m_deviation, 0.0);
    EXPECT_LT(record->m_deviation, 1e-3);
    const HevKrTopBody* body = AsBody(record->m_firstResult);
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    // The piece holds the point of one side of the cut, not of both.
    EXPECT_TRUE(Holds(record->m_firstResult, kRight) != Holds(record->m_firstResult, kLeft));
    // The converter itself without a face: no result, a deviation of 0 once
    // run.
    HevKrRefPtr<HevKrConvertToBasicFaceTopOperator> converter;
    CreateConvertToBasicFaceTopOperator(converter, nullptr);
    ASSERT_TRUE(converter);
    EXPECT_TRUE(std::isnan(converter->GetDeviation()));
    EXPECT_FALSE(converter->Execute());
    EXPECT_EQ(converter->GetDeviation(), 0.0);
}

// Failures: code 3 with "TrimOperationFailed", no result, inputs untouched.
TEST_F(TrimOperator, FailuresAnswerThreeWithTheirKey) {
    HevKrTopTrimOperator op;
    auto noBody = Record(1);
    noBody->m_body.Reset();
    EXPECT_EQ(op.Execute(*noBody), HevKrTopTrimOperator::kFailed);
    EXPECT_EQ(Std(noBody->m_errorKey), "TrimOperationFailed");
    EXPECT_FALSE(noBody->m_firstResult);

    // A body that is a curve has nothing to cut.
    auto curveBody = Record(1);
    curveBody->m_body = UtilityTest::PolylineBody({{0, 0, 0}, {4, 0, 0}});
    EXPECT_EQ(op.Execute(*curveBody), HevKrTopTrimOperator::kFailed);
    EXPECT_EQ(Std(curveBody->m_errorKey), "TrimOperationFailed");

    // A plane without a normal cuts nothing.
    auto flat = Record(1);
    flat->m_plane = KrxMatPlane(Krx3DPoint(1.5, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 2, 0));
    EXPECT_EQ(op.Execute(*flat), HevKrTopTrimOperator::kFailed);
    EXPECT_EQ(Std(flat->m_errorKey), "TrimOperationFailed");

    // A cut the host refuses.
    for (zh::HostOp hostOp : {zh::HostOp::BrepSplit, zh::HostOp::BrepTrim}) {
        zh::PreparedResult refused;
        refused.value = 0;
        zh::PrepareNextResult(hostOp, std::move(refused));
    }
    auto refused = Record(0);
    const HevKrRefPtr<HevKrTopObject> input = refused->m_body;
    EXPECT_EQ(op.Execute(*refused), HevKrTopTrimOperator::kFailed);
    EXPECT_EQ(Std(refused->m_errorKey), "TrimOperationFailed");
    EXPECT_FALSE(refused->m_firstResult);
    EXPECT_EQ(refused->m_body.Get(), input.Get());
    EXPECT_NEAR(TrimOperatorArea(input), 12.0, 1e-9);
    zh::ClearPreparedResults();

    // A split that gives one piece separated nothing: it fails, and the
    // piece is not handed out.
    zh::PreparedResult one;
    one.value = 1;
    one.breps.Append(new ON_Brep(*AsBody(Record(0)->m_body)->GetBodyImpl()->GetBrep()));
    zh::PrepareNextResult(zh::HostOp::BrepSplit, std::move(one));
    auto onePiece = Record(0);
    EXPECT_EQ(op.Execute(*onePiece), HevKrTopTrimOperator::kFailed);
    EXPECT_FALSE(onePiece->m_firstResult);
    EXPECT_FALSE(onePiece->m_secondResult);
    EXPECT_EQ(Std(onePiece->m_errorKey), "TrimOperationFailed");
}

// A cutter that ends inside the plate only slits it: the host hands back
// the whole plate, which is no trim. Every side, with or without rebuilding,
// by a surface and by a curve: code 3 with its key, no result, and the plate
// as it was (its one face, four edges, area 12).
TEST_F(TrimOperator, ACutterEndingInsideTheFaceIsNoTrim) {
    struct Case {
        const char* name;
        bool surface;
        int side;
        int reapproximation;
    };
    const Case cases[] = {
        {"surface, one side", true, 1, 0},  {"surface, other side", true, -1, 0},
        {"surface, split", true, 0, 0},     {"surface, rebuilt", true, 1, 1},
        {"curve, one side", false, 1, 0},   {"curve, other side", false, -1, 0},
        {"curve, split", false, 0, 0},      {"curve, rebuilt", false, -1, 1},
    };
    HevKrTopTrimOperator op;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = Record(c.side, c.reapproximation);
        // From beyond the edge y = 0 to halfway across the plate, at x = 1.5.
        if (c.surface) {
            record->m_trimmingObject =
                UtilityTest::SurfaceBody(UtilityTest::Bilinear({1.5, -1, -1}, {1.5, 1.5, -1}, {1.5, -1, 1}, {1.5, 1.5, 1}));
        } else {
            record->m_trimmingObject = UtilityTest::PolylineBody({{1.5, -1, 0}, {1.5, 1.5, 0}});
            record->m_projectCurve = 0;
        }
        const HevKrRefPtr<HevKrTopObject> input = record->m_body;
        EXPECT_EQ(op.Execute(*record), HevKrTopTrimOperator::kFailed);
        EXPECT_EQ(Std(record->m_errorKey), "TrimOperationFailed");
        EXPECT_FALSE(record->m_firstResult);
        EXPECT_FALSE(record->m_secondResult);
        ASSERT_EQ(record->m_body.Get(), input.Get());
        EXPECT_NEAR(TrimOperatorArea(input), 12.0, 1e-9);
        EXPECT_EQ(AsBody(input)->GetNumberOfFaces(), 1);
        EXPECT_EQ(AsBody(input)->GetNumberOfEdges(), 4);
    }
}

// Cuts that do separate a piece stay trims, however little they take off
// or wherever they lie: a corner triangle of legs 0.5 beyond the line
// x + y = 0.5 (by a surface and by a curve), and a closed curve inside the
// plate around the unit square [1, 2] x [1, 2] (a piece, and the plate with
// a hole). The two sides together are the plate.
TEST_F(TrimOperator, CutsThatSeparateAPieceAreTrims) {
    struct Case {
        const char* name;
        int kind;  // 0 a surface, 1 a curve
        std::vector<Krx3DPoint> curve;
        double smaller;
    };
    const Case cases[] = {
        {"corner by a surface", 0, {}, 0.125},
        {"corner by a curve", 1, {{-1, 1.5, 0}, {1.5, -1, 0}}, 0.125},
        {"closed curve inside", 1, {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {1, 1, 0}}, 1.0},
    };
    HevKrTopTrimOperator op;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double areas[2] = {0.0, 0.0};
        for (int k = 0; k < 2; ++k) {
            auto record = Record(k == 0 ? 1 : -1);
            if (c.kind == 0) {
                record->m_trimmingObject =
                    UtilityTest::SurfaceBody(UtilityTest::Bilinear({-1, 1.5, -1}, {1.5, -1, -1}, {-1, 1.5, 1}, {1.5, -1, 1}));
            } else {
                record->m_trimmingObject = UtilityTest::PolylineBody(c.curve);
                record->m_projectCurve = 0;
            }
            ASSERT_EQ(op.Execute(*record), HevKrTopTrimOperator::kSucceeded) << Std(record->m_errorKey);
            areas[k] = TrimOperatorArea(record->m_firstResult);
        }
        EXPECT_NEAR(std::min(areas[0], areas[1]), c.smaller, 1e-6);
        EXPECT_NEAR(std::max(areas[0], areas[1]), 12.0 - c.smaller, 1e-6);
    }
}

}  // namespace
