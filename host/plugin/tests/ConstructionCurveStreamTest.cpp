// The fillet-curve, curve-offset and curve-projection features come back
// from a stored model through the plug-in's creator rows (codes 7, 15 and
// 17): the creator makes each operator again with the stored values, save ->
// open -> save gives the same bytes, and the update builds the result again
// (checked against the closed form of each case).
#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/RynFilletCurveOperator.h"
#include "features/other/RynProjectionOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "host/plugin/RynCreators.h"
#include "host/plugin/tests/PlugInFeatureStreamSupport.h"
#include "model/features/HevKrParValueAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace construction_curve_stream_test {

using construction_curves::Distance;
using construction_curves::W;

// Each test goes through the same three steps: Make puts a feature into the manager, RoundTrip
// stores it, reads it back and updates it, and ResultSamples turns the result into points for the
// check. Make never executes the operator itself; it only fills the parameter list.
class ConstructionCurveStream : public PlugInStreamTest::PlugInFeatureFixture {
protected:

    // A feature of the type made by the plug-in's creator, set up by fill.
    HevKrFeatureDefinition* Make(const char16_t* type, int code, const std::function<void(HevKrParList&)>& fill) {
        RynFeatureCreator creator;
        // The type name and the code must belong to the same creator row. A mismatch is reported,
        // but the function goes on.
        EXPECT_EQ(creator.GetTypeCode(W(type)), code);
        HevKrRefPtr<HevKrBuildOperator> op = creator.CreateOperator(W(type));
        EXPECT_TRUE(op);
        // EXPECT_TRUE does not leave the function, and ASSERT_TRUE cannot be used where a value is
        // returned, so this return keeps fill from working on a null operator.
        if (!op) return nullptr;
        fill(*op->GetParameterList());
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        // The empty info means that the feature starts without a result.
        definition->Init(op, HevKrRefPtr<HevKrFeatureInfo>(), W(u"Curve.1"), W(type));
        EXPECT_TRUE(Manager().AddFeature(definition.Get()));
        FeatureTreeTest::FinishAsCommand(*definition);
        // The local reference ends here, so the raw pointer stays valid only through a reference
        // held elsewhere. The tests just compare it with null.
        return definition.Get();
    }

    // A missing result, a missing object and a failed conversion all give an empty list. The tests
    // assert that the list is not empty first, because a loop over no samples would pass without
    // checking anything.
    static std::vector<Krx3DPoint> ResultSamples(HevKrFeatureDefinition* definition) {
        if (!definition->GetResult() || !definition->GetResult()->GetObject()) return {};
        HevKrRefPtr<HevKrTopObject> topology;
        if (!definition->GetResult()->MakeTopObject(topology)) return {};
        return construction_curves::Samples(topology, 20);
    }

    // Stores, resets, reads back: the same type of operator, equal values,
    // the same bytes again; then the update builds. The definition read.
    template <class Op>
    HevKrFeatureDefinition* RoundTrip(const char16_t* type) {
        HevKrFeatureDefinition* definition = ReadBackStored(type);
        if (definition == nullptr) return nullptr;
        EXPECT_NE(dynamic_cast<Op*>(definition->GetOperator().Get()), nullptr);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        definition->GetOperator()->SetJournal(HevKrMakeRef<HevKrJournal>());
        // The status is set to a nonzero value first, so the 0 expected below has to come from the
        // update and cannot be left over from the stored state.
        definition->SetStatus(1);
        Manager().UpdateFeature(definition);
        EXPECT_EQ(definition->GetStatus(), 0);
        return definition;
    }
};

// The name must be one of the operator's inputs, because the input found is used directly. The
// list given replaces the input's references with this single object.
void SetInput(HevKrParList& list, const char16_t* name, const CRhinoObject* object) {
    HevKrFindFeatureInput(&list, name)->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
}

TEST_F(ConstructionCurveStream, TheStoredFilletCurveComesBackAndBuilds) {
    const CRhinoObject* a = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(40, 0, 0));
    const CRhinoObject* b = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 40, 0));
    ASSERT_NE(Make(u"HevKrFilletCurve", 7,
                   [&](HevKrParList& list) {
                       SetInput(list, u"Curve1", a);
                       SetInput(list, u"Curve2", b);
                       list.SetInt(W(u"Continuity"), 1);
                       list.SetDouble(W(u"Radius"), 8.0);
                       // Only the second curve is set to be trimmed, so the result holds a piece
                       // of the leg along y and nothing of the leg along x.
                       list.SetBool(W(u"TrimCrv2"), true);
                       // Each direction points from its line into the quadrant of the arc: +y away
                       // from the line on the x axis, +x away from the line on the y axis.
                       HevKrParValueAccess(&list, W(u"Offset1")).SetAxis(Krx3DPoint(), Krx3DVector(0, 1, 0));
                       HevKrParValueAccess(&list, W(u"Offset2")).SetAxis(Krx3DPoint(), Krx3DVector(1, 0, 0));
                   }),
              nullptr);
    HevKrFeatureDefinition* fillet = RoundTrip<RynFilletCurveOperator>(u"HevKrFilletCurve");
    ASSERT_NE(fillet, nullptr);
    // The arc of radius 8 in the corner and the kept part of the second leg.
    const std::vector<Krx3DPoint> samples = ResultSamples(fillet);
    ASSERT_FALSE(samples.empty());
    for (const Krx3DPoint& p : samples) {
        // An arc of radius 8 touching both axes has its centre at (8, 8) and meets the legs at (8,
        // 0) and (0, 8). A sample left on the first leg, say (20, 0), is about 14.4 from the
        // centre and not on x = 0, so it fails both conditions.
        const bool onArc = std::fabs(Distance(p, 8, 8, 0) - 8.0) < 2e-3;
        const bool onLeg = std::fabs(p[0]) < 1e-6 && p[1] > 8.0 - 2e-3;
        EXPECT_TRUE(onArc || onLeg) << p[0] << " " << p[1];
    }
}

TEST_F(ConstructionCurveStream, TheStoredCurveOffsetComesBackAndBuilds) {
    const CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0));
    ASSERT_NE(Make(u"RynXCrvOffset", 15,
                   [&](HevKrParList& list) {
                       SetInput(list, u"InputCurve", line);
                       // The two values differ so that the check sees the offset grow along the
                       // line; with equal values a swap of the ends would go unnoticed.
                       list.SetDouble(W(u"OffsetValue1"), 5.0);
                       list.SetDouble(W(u"OffsetValue2"), 10.0);
                       list.SetInt(W(u"LawType"), 0);
                       HevKrParValueAccess(&list, W(u"InputDirection")).SetAxis(Krx3DPoint(), Krx3DVector(0, 1, 0));
                   }),
              nullptr);
    HevKrFeatureDefinition* offset = RoundTrip<RynCrvOffsetOperator>(u"RynXCrvOffset");
    ASSERT_NE(offset, nullptr);
    const std::vector<Krx3DPoint> samples = ResultSamples(offset);
    ASSERT_FALSE(samples.empty());
    // The offset grows linearly with x: 5 at x = 0, 7.5 at x = 50 and 10 at x = 100.
    for (const Krx3DPoint& p : samples) EXPECT_NEAR(p[1], 5.0 + 5.0 * p[0] / 100.0, 0.01);
}

TEST_F(ConstructionCurveStream, TheStoredProjectionComesBackAndBuilds) {
    // The line spans y from -15 to 15, inside the radius of 20, so the downward direction meets
    // the cylinder along its whole length.
    const CRhinoObject* line = AddLine(ON_3dPoint(50, -15, 50), ON_3dPoint(50, 15, 50));
    ON_Brep brep;
    brep.NewFace(construction_curves::HalfCylinder(20.0, 100.0));
    const CRhinoObject* cylinder = Doc()->AddBrepObject(brep);
    ASSERT_NE(Make(u"HevKrXProjection", 17,
                   [&](HevKrParList& list) {
                       SetInput(list, u"InputCurve", line);
                       SetInput(list, u"Support", cylinder);
                       list.SetBool(W(u"Normal"), false);
                       list.SetBool(W(u"Nearest"), false);
                       list.SetInt(W(u"Order"), 8);
                       HevKrParValueAccess(&list, W(u"Direction")).SetAxis(Krx3DPoint(), Krx3DVector(0, 0, -1));
                   }),
              nullptr);
    HevKrFeatureDefinition* projection = RoundTrip<RynProjectionOperator>(u"HevKrXProjection");
    ASSERT_NE(projection, nullptr);
    const std::vector<Krx3DPoint> samples = ResultSamples(projection);
    ASSERT_FALSE(samples.empty());
    // A point on the cylinder about the x axis keeps y and z at distance 20 from it; for y = 15
    // that means z = sqrt(400 - 225), about 13.2.
    for (const Krx3DPoint& p : samples) EXPECT_NEAR(std::hypot(p[1], p[2]), 20.0, 0.01);
}

}  // namespace construction_curve_stream_test
