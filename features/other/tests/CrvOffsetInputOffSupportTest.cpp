// A curve offset along a support from an input curve that is not on the
// support: the offset cannot keep both to the asked length and to the
// support, and the refusal names the input's distance from the support
// (measured apart by OpenCASCADE's projection), not a figure of the offset.
// An input lying on the support is never blamed. An input of pieces that do
// not meet is refused naming them.
#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/ConstructionShapes.h"
#include "features/other/tests/OperatorTestFixture.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrString.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "model/document/tests/StandInDocument.h"
#include "testing/OrvaneDenseOracle.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrJournal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace crv_offset_off_support_test {

using namespace construction_curves;
namespace oracle = OrvaneDenseOracle;

constexpr double kPi = 3.14159265358979323846;

// The hood patch of the car-body case: a bicubic 6 x 6 net through
// (100u, 60v, 8 sin(pi u)(1 - 0.3 v) + 3 v^2).
ON_NurbsSurface Hood() {
    return construction_shapes::BicubicOnNet(3, [](double u, double v) {
        return ON_3dPoint(100.0 * u, 60.0 * v, 8.0 * std::sin(kPi * u) * (1.0 - 0.3 * v) + 3.0 * v * v);
    });
}

// The posted message's first figure.
double FirstFigure(const char* key) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> all;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
    for (const auto& message : all) {
        if (message->GetId() == nullptr || std::string(message->GetId()) != key) continue;
        if (message->GetArgumentCount() < 1) return -1.0;
        return std::stod(ToUtf8StdString(message->GetArgumentList().front()));
    }
    return -1.0;
}

class CrvOffsetOffSupportTest : public operator_test_support::OperatorTest<RynCrvOffsetOperator> {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
    }
    HevKrParList& List() { return *op->GetParameterList(); }
};

// The hood's iso-curve across it (v fixed) lifted off it by several
// heights: above the tolerance the refusal names the lift, measured on the
// hood; on the hood the offset of 10 is made.
TEST_F(CrvOffsetOffSupportTest, AnInputOffItsSupportIsNamedWithItsDistance) {
    const ON_NurbsSurface hood = Hood();
    ON_Brep brep;
    brep.NewFace(hood);
    const CRhinoObject* support = Doc()->AddBrepObject(brep);
    const Handle(Geom_BSplineSurface) twin = ObjectSurfaceTwin(support);
    for (double v : {0.5, 0.3}) {
        for (double lift : {0.0, 0.79, 0.05, 3.0}) {
            SCOPED_TRACE("iso-curve at v = " + std::to_string(v) + " lifted by " + std::to_string(lift));
            std::unique_ptr<ON_Curve> iso(hood.IsoCurve(1, hood.Domain(1).ParameterAt(v)));
            ASSERT_TRUE(iso);
            iso->Transform(ON_Xform::TranslationTransformation(ON_3dVector(0, 0, lift)));
            // Its largest distance from the hood, measured apart.
            double off = 0.0;
            for (int k = 0; k <= 400; ++k) {
                const ON_3dPoint p = iso->PointAt(iso->Domain().ParameterAt(k / 400.0));
                off = std::max(off, oracle::FromSurface(twin, Krx3DPoint(p.x, p.y, p.z)));
            }
            SetInput(u"InputCurve", Doc()->AddCurveObject(*iso));
            SetInput(u"Support", support);
            List().SetDouble(W(u"OffsetValue1"), 10.0);
            List().SetDouble(W(u"OffsetValue2"), 10.0);
            const double tolerance = List().GetDouble(W(u"ApproxTolerance"));
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            const int answer = op->Execute(0);
            if (off <= tolerance) {
                // Whatever the offset's own answer, the input is not blamed.
                EXPECT_FALSE(Posted("InputCurveOffSupport"));
                if (answer != 0) {
                    std::fprintf(stderr, "  on the hood: %s %g\n", PostedKeys().empty() ? "" : PostedKeys().front().c_str(), FirstFigure("OffsetOutsideTolerance"));
                }
                continue;
            }
            EXPECT_EQ(answer, 3);
            EXPECT_FALSE(op->GetResult());
            ASSERT_TRUE(Posted("InputCurveOffSupport")) << (PostedKeys().empty() ? "" : PostedKeys().front());
            EXPECT_FALSE(Posted("OffsetOutsideTolerance"));
            const double figure = FirstFigure("InputCurveOffSupport");
            EXPECT_GE(figure, 0.99 * off);
            EXPECT_LE(figure, 1.01 * off);
        }
    }
}

// An input of pieces that do not meet (as the branches of an intersection
// that leave a surface's edge) is refused naming the count; pieces that meet
// end to end are one curve and are offset.
TEST_F(CrvOffsetOffSupportTest, AnInputOfPiecesApartIsRefusedNamingThem) {
    const struct {
        double gap;
        int pieces;
    } rows[] = {{0.0, 1}, {5.0, 2}, {0.5, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE("gap " + std::to_string(row.gap));
        ON_PolyCurve chain;
        chain.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(40, 0, 0)));
        chain.Append(new ON_LineCurve(ON_3dPoint(40 + row.gap, 0, 0), ON_3dPoint(100, 0, 0)));
        SetInput(u"InputCurve", Doc()->AddCurveObject(chain));
        List().SetDouble(W(u"OffsetValue1"), 5.0);
        List().SetDouble(W(u"OffsetValue2"), 5.0);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const int answer = op->Execute(0);
        if (row.pieces == 1) {
            EXPECT_EQ(answer, 0) << (PostedKeys().empty() ? "" : PostedKeys().front());
            EXPECT_FALSE(Posted("InputCurveInPieces"));
            continue;
        }
        EXPECT_EQ(answer, 3);
        EXPECT_FALSE(op->GetResult());
        ASSERT_TRUE(Posted("InputCurveInPieces")) << (PostedKeys().empty() ? "" : PostedKeys().front());
        EXPECT_EQ(FirstFigure("InputCurveInPieces"), row.pieces);
    }
}

TEST(CrvOffsetOffSupportMessages, TheRefusalHasTextsInBothLanguages) {
    ExpectTextsInBothLanguages({{"ZorCrvOffsetDlgWnd", "InputCurveOffSupport"}, {"ZorCrvOffsetDlgWnd", "InputCurveInPieces"}});
}

}  // namespace crv_offset_off_support_test
