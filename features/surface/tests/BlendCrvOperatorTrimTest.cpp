// The blend curve's inputs trimmed back to the blend's ends and joined with
// it: the pieces kept (measured against the inputs' closed forms), the joins
// measured on the OpenCASCADE twins of the joined curve, one closed curve
// trimmed at both ends, and the inputs' display following the trim switches.
#include "features/surface/tests/BlendCrvFixture.h"

#include <algorithm>

namespace {

using blend_curve::BlendCrvTest;

constexpr double kBlendCrvPi = 3.14159265358979323846;

// The largest gap and the largest tangent angle (radians) between each
// piece's end and the next piece's start along the wire, and, when closed,
// between the last end and the first start.
void BlendCrvJoins(const std::vector<Handle(Geom_BSplineCurve)>& pieces, bool closed, double& gap, double& angle) {
    gap = 0.0;
    angle = 0.0;
    const std::size_t n = pieces.size();
    for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
        const Handle(Geom_BSplineCurve)& a = pieces[i];
        const Handle(Geom_BSplineCurve)& b = pieces[(i + 1) % n];
        const blend_curve::PeerEnd end = blend_curve::MeasurePeer(a, a->LastParameter());
        const blend_curve::PeerEnd start = blend_curve::MeasurePeer(b, b->FirstParameter());
        gap = std::max(gap, end.point.Distance(start.point));
        angle = std::max(angle, end.tangent.Angle(start.tangent));
    }
}

double BlendCrvLength(const std::vector<Handle(Geom_BSplineCurve)>& pieces) {
    double length = 0.0;
    for (const Handle(Geom_BSplineCurve)& c : pieces) {
        gp_Pnt previous = c->Value(c->FirstParameter());
        for (int i = 1; i <= 2000; ++i) {
            const gp_Pnt p = c->Value(c->FirstParameter() + (c->LastParameter() - c->FirstParameter()) * i / 2000.0);
            length += p.Distance(previous);
            previous = p;
        }
    }
    return length;
}

class BlendCrvTrimTest : public BlendCrvTest {
protected:
    void SetUp() override {
        BlendCrvTest::SetUp();
        lineA = AddLine(ON_3dPoint(0, 80, 0), ON_3dPoint(40, 80, 0));
        lineB = AddLine(ON_3dPoint(60, 100, 0), ON_3dPoint(100, 100, 0));
        blend_curve::SetInput(*op, u"BlendCrvInput1", lineA);
        blend_curve::SetInput(*op, u"BlendCrvInput2", lineB);
        Set(u"ToolPosPar1", 1.0);
        Set(u"ToolPosPar2", 0.0);
        SetBool(u"TensionInvert2", true);
        SetInt(u"BlendCrvEdgeCond1", 2);
    }
    const CRhinoObject* lineA = nullptr;
    const CRhinoObject* lineB = nullptr;
};

TEST_F(BlendCrvTrimTest, BothInputsTrimmedGiveOneCurveWithoutGapsOrKinks) {
    SetBool(u"TrimBlendCrv1", true);
    SetBool(u"TrimBlendCrv2", true);
    const auto pieces = Build();
    ASSERT_EQ(pieces.size(), 3u);
    double gap = 0.0;
    double angle = 0.0;
    BlendCrvJoins(pieces, false, gap, angle);
    EXPECT_LT(gap, 1e-9);
    EXPECT_LT(angle, 0.5 * kBlendCrvPi / 180.0);
    const gp_Pnt first = pieces.front()->Value(pieces.front()->FirstParameter());
    const gp_Pnt last = pieces.back()->Value(pieces.back()->LastParameter());
    // From A's start to B's end, whichever way the join runs.
    const double there = blend_curve::Distance(first, 0, 80, 0) + blend_curve::Distance(last, 100, 100, 0);
    const double back = blend_curve::Distance(first, 100, 100, 0) + blend_curve::Distance(last, 0, 80, 0);
    EXPECT_LT(std::min(there, back), 1e-9);
    // The whole of both lines remains: 40 + 40 plus the blend.
    const auto blend = blend_curve::Twins(op->GetPlainBlend().Get());
    ASSERT_EQ(blend.size(), 1u);
    EXPECT_NEAR(BlendCrvLength(pieces), 80.0 + BlendCrvLength(blend), 1e-6);
    // The replacements: each line's object with its kept piece.
    HevKrBuildOperator::InfoList references1;
    HevKrBuildOperator::InfoList references2;
    HevKrBuildOperator::TopObjectList objects1;
    HevKrBuildOperator::TopObjectList objects2;
    op->GetSupportInputs(references1, objects1, references2, objects2);
    ASSERT_EQ(references1.size(), 1u);
    ASSERT_EQ(references2.size(), 1u);
    EXPECT_TRUE(references1.front()->IsSameObject(HevKrFeatureInfo::FromObject(lineA).Get()));
    EXPECT_TRUE(references2.front()->IsSameObject(HevKrFeatureInfo::FromObject(lineB).Get()));
    ASSERT_EQ(objects1.size(), 1u);
    ASSERT_EQ(objects2.size(), 1u);
    EXPECT_NEAR(BlendCrvLength(blend_curve::Twins(objects1.front().Get())), 40.0, 1e-9);
    EXPECT_NEAR(BlendCrvLength(blend_curve::Twins(objects2.front().Get())), 40.0, 1e-9);

    // A later build without trimming gives the plain blend and leaves the
    // kept pieces of the earlier one in place.
    const HevKrRefPtr<HevKrTopObject> kept1 = op->GetTrimmedFirstInput();
    const HevKrRefPtr<HevKrTopObject> kept2 = op->GetTrimmedSecondInput();
    SetBool(u"TrimBlendCrv1", false);
    SetBool(u"TrimBlendCrv2", false);
    EXPECT_EQ(Build().size(), 1u);
    EXPECT_EQ(op->GetResult().Get(), op->GetPlainBlend().Get());
    EXPECT_EQ(op->GetTrimmedFirstInput().Get(), kept1.Get());
    EXPECT_EQ(op->GetTrimmedSecondInput().Get(), kept2.Get());
}

TEST_F(BlendCrvTrimTest, TheKeptPieceFollowsPositionAndInversion) {
    struct Row {
        const char* name;
        double position;
        bool invert;
        double from;
        double to;
    } rows[] = {
        // At its end without inversion the whole first line stays.
        {"1.0", 1.0, false, 0.0, 40.0},
        // In its middle, inverted: the second half.
        {"0.5 inverted", 0.5, true, 20.0, 40.0},
        {"0.5", 0.5, false, 0.0, 20.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Set(u"ToolPosPar1", row.position);
        SetBool(u"TensionInvert1", row.invert);
        SetBool(u"TrimBlendCrv1", true);
        const auto joined = Build();
        ASSERT_EQ(joined.size(), 2u);
        const auto piece = blend_curve::Twins(op->GetTrimmedFirstInput().Get());
        ASSERT_EQ(piece.size(), 1u);
        const gp_Pnt p0 = piece.front()->Value(piece.front()->FirstParameter());
        const gp_Pnt p1 = piece.front()->Value(piece.front()->LastParameter());
        EXPECT_LT(blend_curve::Distance(p0, row.from, 80, 0), 1e-9);
        EXPECT_LT(blend_curve::Distance(p1, row.to, 80, 0), 1e-9);
        double gap = 0.0;
        double angle = 0.0;
        BlendCrvJoins(joined, false, gap, angle);
        EXPECT_LT(gap, 1e-9);
        EXPECT_LT(angle, 0.5 * kBlendCrvPi / 180.0);
    }
}

TEST_F(BlendCrvTrimTest, OneClosedCurveTrimmedAtBothEndsBecomesOneClosedLoop) {
    const double r = 30.0;
    const CRhinoObject* circle = AddArc(ON_3dPoint(0, 0, 0), r, 0.0, 2.0 * kBlendCrvPi);
    blend_curve::SetInput(*op, u"BlendCrvInput1", circle);
    blend_curve::SetInput(*op, u"BlendCrvInput2", circle);
    ASSERT_TRUE(op->InputsOnSameObject());
    // From 36 degrees onwards to 144 degrees, where the blend rejoins the
    // circle running on.
    Set(u"ToolPosPar1", 0.1);
    Set(u"ToolPosPar2", 0.4);
    SetInt(u"BlendCrvEdgeCond1", 2);
    SetBool(u"TrimBlendCrv1", true);
    SetBool(u"TrimBlendCrv2", true);
    const auto pieces = Build();
    ASSERT_GE(pieces.size(), 2u);
    double gap = 0.0;
    double angle = 0.0;
    BlendCrvJoins(pieces, true, gap, angle);
    EXPECT_LT(gap, 1e-6);
    EXPECT_LT(angle, 0.5 * kBlendCrvPi / 180.0);
    // The arc kept runs from 144 degrees through 0 to 36 degrees: seven
    // tenths of the circle, not the three tenths the blend replaces. (The
    // host's circle reaches the kernel as a fitted curve, within 0.01.)
    const auto blend = blend_curve::Twins(op->GetPlainBlend().Get());
    ASSERT_EQ(blend.size(), 1u);
    EXPECT_NEAR(BlendCrvLength(pieces), 0.7 * 2.0 * kBlendCrvPi * r + BlendCrvLength(blend), 0.05);
    auto* body = dynamic_cast<HevKrTopBody*>(op->GetResult().Get());
    ASSERT_NE(body, nullptr);
    for (double degrees : {150.0, 270.0, 18.0}) {
        const double t = degrees * kBlendCrvPi / 180.0;
        EXPECT_LT(body->ClosestPoint(Krx3DPoint(r * std::cos(t), r * std::sin(t), 0), nullptr, nullptr, 0.0), 0.01)
            << degrees;
    }
    // The separate trims did not run.
    EXPECT_FALSE(op->GetTrimmedFirstInput());
    EXPECT_FALSE(op->GetTrimmedSecondInput());
}

TEST_F(BlendCrvTrimTest, TheInputsDisplayFollowsTheTrimSwitchesUnlessReferencesAreModified) {
    struct Row {
        const char* name;
        bool trim1;
        bool trim2;
        bool modify;
        bool hidden1;
        bool hidden2;
    } rows[] = {
        {"second trimmed", false, true, false, false, true},
        {"both trimmed", true, true, false, true, true},
        {"references modified", true, true, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetBool(u"TrimBlendCrv1", row.trim1);
        SetBool(u"TrimBlendCrv2", row.trim2);
        SetBool(u"ModifyReferences", row.modify);
        EXPECT_EQ(op->PrepareTrim(), row.hidden1 || row.hidden2);
        op->ApplyTrim(1);
        EXPECT_EQ(blend_curve::Input(*op, u"BlendCrvInput1")->IsHighlighted(), row.hidden1);
        EXPECT_EQ(blend_curve::Input(*op, u"BlendCrvInput2")->IsHighlighted(), row.hidden2);
        EXPECT_EQ(HevKrFeatureInfo::FromObject(lineA)->IsVisible(), !row.hidden1);
        EXPECT_EQ(HevKrFeatureInfo::FromObject(lineB)->IsVisible(), !row.hidden2);
        // Nothing pending once applied; taken back, everything shows again.
        EXPECT_FALSE(op->PrepareTrim());
        op->ApplyTrim(0);
        EXPECT_TRUE(HevKrFeatureInfo::FromObject(lineA)->IsVisible());
        EXPECT_TRUE(HevKrFeatureInfo::FromObject(lineB)->IsVisible());
    }
}

}  // namespace
