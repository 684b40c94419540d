// The conversion's reported "Deviation" against the tests' own measurement
// (OpenCASCADE's point projection onto a twin of the input, on a dense grid
// of every converted surface), and a conversion within a tolerance that the
// highest order cannot meet (the whole torus as one patch at 0.001): refused
// with its message and the measured figure, no result.
#include "features/other/RynConvertOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/ConstructionShapes.h"

#include "framework/HevKrErrorMessage.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "testing/OrvaneDenseOracle.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace convert_property_test {

using namespace construction_shapes;
using construction_curves::AsBody;
using construction_curves::ExpectTextsInBothLanguages;
using construction_curves::Posted;
namespace oracle = OrvaneDenseOracle;

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

class ConvertPropertyTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        op = HevKrMakeRef<RynConvertOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
    }
    void TearDown() override { op.Reset(); }
    HevKrParList& List() { return *op->GetParameterList(); }
    // The object as the input; its surface's twin goes out.
    Handle(Geom_BSplineSurface) Use(const ON_NurbsSurface& surface) {
        const CRhinoObject* object = AddSurface(*Doc(), surface);
        HevKrFindFeatureInput(op->GetParameterList(), u"Input")->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
        return construction_curves::ObjectSurfaceTwin(object);
    }
    // The largest distance of the result's surfaces from the twin on a grid
    // of n x n samples of each.
    static double Measured(const HevKrTopBody& result, const Handle(Geom_BSplineSurface)& twin, int n) {
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        result.GetSurfaces(surfaces);
        double largest = 0.0;
        for (const auto& s : surfaces) {
            const double u0 = s->GetKnotVectorU().GetFirstKnot(), u1 = s->GetKnotVectorU().GetLastKnot();
            const double v0 = s->GetKnotVectorV().GetFirstKnot(), v1 = s->GetKnotVectorV().GetLastKnot();
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j <= n; ++j) {
                    const double uv[2] = {u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / n};
                    Krx3DPoint p;
                    s->EvaluatePointTo(uv, p);
                    largest = std::max(largest, oracle::FromSurface(twin, p));
                }
            }
        }
        return largest;
    }

    HevKrRefPtr<RynConvertOperator> op;
};

TEST_F(ConvertPropertyTest, TheDeviationIsTheMeasuredDistanceFromTheInput) {
    struct Row {
        const char* name;
        int type, order;
        double tolerance;
    };
    const Row rows[] = {{"orders 4 x 4", 0, 4, 0.0}, {"orders 6 x 6", 0, 6, 0.0}, {"within 0.1", 1, 8, 0.1},
                        {"within 0.01", 1, 8, 0.01}, {"exact", 2, 0, 0.0}};
    const Handle(Geom_BSplineSurface) twin = Use(WavyBicubic());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        List().SetInt(W(u"Type"), row.type);
        if (row.type == 0) {
            List().SetInt(W(u"OrderU"), row.order);
            List().SetInt(W(u"OrderV"), row.order);
        } else if (row.type == 1) {
            List().SetInt(W(u"MaxOrder"), row.order);
            List().SetDouble(W(u"Tolerance"), row.tolerance);
        }
        ASSERT_EQ(op->Execute(0), 0);
        const HevKrTopBody* result = AsBody(op->GetResult());
        ASSERT_NE(result, nullptr);
        const double measured = Measured(*result, twin, 60);
        const double reported = List().GetDouble(W(u"Deviation"));
        EXPECT_GE(reported, measured - 1e-9);
        EXPECT_LE(reported, measured * 1.01 + 1e-7);
        if (row.type == 1) { EXPECT_LE(reported, row.tolerance); }
    }
}

TEST_F(ConvertPropertyTest, AToleranceTheHighestOrderCannotMeetIsRefusedWithTheMeasuredFigure) {
    Use(Torus(40.0, 10.0));
    List().SetInt(W(u"Type"), 1);
    List().SetInt(W(u"MaxOrder"), 8);
    List().SetDouble(W(u"Tolerance"), 0.001);
    List().SetDouble(W(u"Deviation"), -7.0);
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    EXPECT_TRUE(op->GetResults().empty());
    EXPECT_TRUE(Posted("ConversionOutsideTolerance"));
    EXPECT_EQ(List().GetDouble(W(u"Deviation")), -7.0);
    // With a tolerance it meets, the same torus converts, within it.
    List().SetDouble(W(u"Tolerance"), 1.0);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_LE(List().GetDouble(W(u"Deviation")), 1.0);
}

TEST(ConvertPropertyMessages, TheRefusalsHaveTextsInBothLanguages) {
    ExpectTextsInBothLanguages({{"ZorConvertDlgWnd", "ConversionOutsideTolerance"},
                                {"ZorConvertDlgWnd", "ConversionNotMeasurable"}});
}

}  // namespace convert_property_test
