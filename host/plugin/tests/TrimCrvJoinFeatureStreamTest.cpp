// The curve trim, join and curve join features come back from a stored
// model through the plug-in's creator: each saved through the plug-in data
// block and reopened, the creator makes the operator of its type code again
// with the stored values, save -> open -> save gives the same bytes, and the
// update builds the result (a curve's length, a body's area by
// OpenCASCADE on the border's conversion).
#include "features/other/RynJoinOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/RynTrimCrvOperator.h"
#include "host/plugin/RynCreators.h"
#include "host/plugin/tests/PlugInFeatureStreamSupport.h"
#include "model/features/HevKrParValueAccess.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrONObjectBridges.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// The square [x0, x0 + a] x [0, a] at z = 0.
ON_NurbsSurface CfsSquare(double x0, double a) { return construction_curves::PlanePatch(x0, x0 + a, 0.0, a); }

// Squares made with different x0 lie side by side along x, which lets a caller choose the gap
// between them.
const CRhinoObject* CfsAddSquare(CRhinoDoc& doc, double x0, double a) {
    ON_Brep brep;
    brep.NewFace(CfsSquare(x0, a));
    return doc.AddBrepObject(brep);
}

HevKrRefPtr<HevKrFeatureInfo> CfsRef(const CRhinoObject* object) { return HevKrFeatureInfo::FromObject(object); }

class TrimCrvJoinStream : public PlugInStreamTest::PlugInFeatureFixture {
protected:
    // Gives one number for either kind of result, so a single expected value per row is enough:
    // the length if the geometry is a curve, otherwise the area of the brep. A missing result,
    // other geometry or a failed conversion gives -1, which matches no row.
    static double Measure(HevKrFeatureDefinition* definition) {
        if (!definition->GetResult() || !definition->GetResult()->GetObject()) return -1.0;
        const ON_Geometry* geometry = definition->GetResult()->GetObject()->Geometry();
        if (const ON_Curve* curve = ON_Curve::Cast(geometry)) {
            // Starts at -1 so that a failed GetLength still reads as a failure.
            double length = -1.0;
            curve->GetLength(&length);
            return length;
        }
        const ON_Brep* brep = ON_Brep::Cast(geometry);
        TopoDS_Shape shape;
        if (brep == nullptr || !zh::ToShape(*brep, 1e-6, shape)) return -1.0;
        GProp_GProps props;
        BRepGProp::SurfaceProperties(shape, props, 1e-9);
        return props.Mass();
    }
};

TEST_F(TrimCrvJoinStream, EachStoredFeatureComesBackWithItsValuesAndTheUpdateBuildsIt) {
    // One row per feature type: the type name, the type code the creator must report for it, a
    // function that adds the inputs to the document and fills the parameters, a check on the
    // operator, and the expected length or area. A new feature type needs just another row, as the
    // loop below treats them alike.
    const struct Row {
        const char16_t* type;
        int code;
        std::function<void(CRhinoDoc&, HevKrParList&)> fill;
        std::function<bool(HevKrBuildOperator*)> isOperator;
        double measure;
    } rows[] = {
        {u"HevKrTrimCrv", 19,
         [](CRhinoDoc& doc, HevKrParList& list) {
             // The input runs from x = 0 to 10 and the reference crosses it at x = 4, leaving
             // pieces of length 4 and 6. The inverted side is the second piece, hence the expected
             // 6.0.
             HevKrFindFeatureInput(&list, u"TrimCrvInputCrv")
                 ->SetFeatureInfos({CfsRef(doc.AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0))))});
             HevKrFindFeatureInput(&list, u"TrimCrvReference")
                 ->SetFeatureInfos({CfsRef(doc.AddCurveObject(ON_LineCurve(ON_3dPoint(4, -5, 0), ON_3dPoint(4, 5, 0))))});
             list.SetBool(HevKrWString(u"TrimCrvInvertInput"), true);
             // Decided once by a pick on the first piece: the inverted side,
             // the piece after the cut, is kept from then on.
             list.SetBool(HevKrWString(u"InvertInputByPickPos"), true);
         },
         [](HevKrBuildOperator* op) { return HevKrIsA<RynTrimCrvOperator>(op); }, 6.0},
        {u"HevKrJoin", 20,
         [](CRhinoDoc& doc, HevKrParList& list) {
             // The first square ends at x = 10 and the second starts at 10.005. The gap of 0.005
             // is within the connect tolerance of 0.02, so the two can be joined; the expected
             // area is 100 + 100 = 200.
             HevKrFindFeatureInput(&list, u"Surfaces")->SetFeatureInfos({CfsRef(CfsAddSquare(doc, 0, 10)), CfsRef(CfsAddSquare(doc, 10.005, 10))});
             list.SetDouble(HevKrWString(u"ConnectTolerance"), 0.02);
         },
         [](HevKrBuildOperator* op) {
             // The same operator class serves both the surface and the curve join, so the class
             // alone does not tell the rows apart; the curve mode has to be checked too.
             auto* join = dynamic_cast<RynJoinOperator*>(op);
             return join != nullptr && !join->IsCurveMode();
         },
         200.0},
        {u"HevKrCurveJoin", 21,
         [](CRhinoDoc& doc, HevKrParList& list) {
             // The two lines meet at (5, 0, 0) in a right angle, so the joined length is 5 + 4 =
             // 9.
             HevKrFindFeatureInput(&list, u"Curves")
                 ->SetFeatureInfos({CfsRef(doc.AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(5, 0, 0)))),
                                    CfsRef(doc.AddCurveObject(ON_LineCurve(ON_3dPoint(5, 0, 0), ON_3dPoint(5, 4, 0))))});
         },
         [](HevKrBuildOperator* op) {
             auto* join = dynamic_cast<RynJoinOperator*>(op);
             return join != nullptr && join->IsCurveMode();
         },
         9.0},
    };
    for (const Row& row : rows) {
        // Adds the type name to failure messages, since the rows share the same assertions. A
        // failed ASSERT leaves the whole test, so later rows do not run then.
        SCOPED_TRACE(ToUtf8StdString(HevKrWString(row.type)));
        RynFeatureCreator creator;
        ASSERT_EQ(creator.GetTypeCode(HevKrWString(row.type)), row.code);
        HevKrRefPtr<HevKrBuildOperator> op = creator.CreateOperator(HevKrWString(row.type));
        ASSERT_TRUE(op && row.isOperator(op.Get()));
        // The parameters have to be filled before the feature is added and stored, as these are
        // the values that must come back.
        row.fill(*Doc(), *op->GetParameterList());
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(op, HevKrRefPtr<HevKrFeatureInfo>(), HevKrWString(u"Construction.1"), HevKrWString(row.type));
        ASSERT_TRUE(Manager().AddFeature(definition.Get()));
        FeatureTreeTest::FinishAsCommand(*definition);

        HevKrFeatureDefinition* back = ReadBackStored(row.type);
        ASSERT_NE(back, nullptr);
        // Checks the operator made on reading, not the one created above; for the joins this also
        // shows that the curve mode survived the round trip.
        EXPECT_TRUE(row.isOperator(back->GetOperator().Get()));

        // Set to nonzero so that the 0 checked after the update is the update's own doing.
        back->SetStatus(1);
        Manager().UpdateFeature(back);
        EXPECT_EQ(back->GetStatus(), 0);
        // The tolerance is relative: 0.006 for the trim, 0.2 for the surface join and 0.009 for
        // the curve join. For the surface join it leaves room for the strip of 0.005 * 10 = 0.05
        // at the gap.
        EXPECT_NEAR(Measure(back), row.measure, 1e-3 * row.measure);
        // Comes after the last use of back and before the next row adds its feature.
        ResetManagers();
    }
}

}  // namespace
