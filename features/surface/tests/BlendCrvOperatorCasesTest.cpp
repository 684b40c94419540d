// The blend curve's rules as tables: which continuity each end gets, which
// curvature tensions reach the kernel, where the dialog's tool points snap,
// the projection onto a support, and the inputs it refuses.
#include "features/surface/tests/BlendCrvFixture.h"
#include "features/surface/tests/BlendPlatesFixture.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrParValueAccess.h"

#include <limits>
#include <string>

namespace {

using blend_curve::BlendCrvTest;

// Same pole count and poles within 1e-12.
bool BlendCrvSamePoles(const Handle(Geom_BSplineCurve)& a, const Handle(Geom_BSplineCurve)& b) {
    // A null handle counts as different, so an EXPECT_TRUE on this function also proves that both
    // blends were built.
    if (a.IsNull() || b.IsNull() || a->NbPoles() != b->NbPoles()) {
        return false;
    }
    // OpenCASCADE numbers poles from 1, so the loop runs up to and including NbPoles().
    for (int i = 1; i <= a->NbPoles(); ++i) {
        if (a->Pole(i).Distance(b->Pole(i)) > 1e-12) {
            return false;
        }
    }
    return true;
}

// Adds a standard pair of lines and a one-call setup to the fixture. A test places its curves,
// calls Between, sets further parameters and then calls Blend; each Between starts over with a new
// operator.
class BlendCrvCasesTest : public BlendCrvTest {
protected:
    // The two lines of the model: A ends at (40, 80), B starts at (60, 100).
    void LinesOfTheModel(double z = 0.0) {
        // With A ending at (40, 80) and B starting at (60, 100), the gap to bridge is (20, 20),
        // about 28.28 long, and both lines run along +x there.
        lineA = AddLine(ON_3dPoint(0, 80, z), ON_3dPoint(40, 80, z));
        lineB = AddLine(ON_3dPoint(60, 100, z), ON_3dPoint(100, 100, z));
    }
    // A fresh operator between A's end and the second object's start.
    void Between(const CRhinoObject* first, const CRhinoObject* second, int cond1, int cond2, bool individual) {
        // Set, SetInt and SetBool write to the list of whichever operator op holds. Replacing it
        // first drops all earlier settings, so extra parameters have to be set after Between, not
        // before it.
        op = blend_curve::NewOperator();
        blend_curve::SetInput(*op, u"BlendCrvInput1", first);
        blend_curve::SetInput(*op, u"BlendCrvInput2", second);
        // Positions 1.0 and 0.0 choose the end of the first curve and the start of the second,
        // which for the two lines are (40, 80) and (60, 100).
        Set(u"ToolPosPar1", 1.0);
        Set(u"ToolPosPar2", 0.0);
        SetBool(u"TensionInvert2", true);
        SetInt(u"BlendCrvEdgeCond1", cond1);
        SetInt(u"BlendCrvEdgeCond2", cond2);
        SetBool(u"IndividualContinuities", individual);
    }
    // Returns a null handle when Execute fails, because Build then hands out an empty vector, and
    // also when the wire does not yield exactly one NURBS curve. Callers that go on to use the
    // curve check IsNull first.
    Handle(Geom_BSplineCurve) Blend() {
        const auto twins = Build();
        return twins.size() == 1 ? twins.front() : Handle(Geom_BSplineCurve)();
    }

    // Both stay null until LinesOfTheModel has run, so a test calls that before passing them to
    // Between or putting them in a table.
    const CRhinoObject* lineA = nullptr;
    const CRhinoObject* lineB = nullptr;
};

// Level 2 is requested at both ends, yet a point offers no direction or curvature to match. The
// blend must therefore equal the one with level 0 at B's start, pole for pole.
TEST_F(BlendCrvCasesTest, APointAsSecondInputIsOnlyReached) {
    LinesOfTheModel();
    const CRhinoObject* point = AddPoint(60, 100, 0);
    Between(lineA, point, 2, 2, true);
    const Handle(Geom_BSplineCurve) toPoint = Blend();
    ASSERT_FALSE(toPoint.IsNull());
    EXPECT_LT(toPoint->EndPoint().Distance(gp_Pnt(60, 100, 0)), 1e-9);
    // The same as a blend asked for position only at B's start.
    Between(lineA, lineB, 2, 0, true);
    const Handle(Geom_BSplineCurve) positionOnly = Blend();
    EXPECT_TRUE(BlendCrvSamePoles(toPoint, positionOnly));
    // ... and not what curvature continuity at B gives.
    Between(lineA, lineB, 2, 2, true);
    // This control gives the equality above its meaning: level 2 at the second end does change the
    // poles when a curve is there, so the point really lowered it.
    EXPECT_FALSE(BlendCrvSamePoles(toPoint, Blend()));
}

TEST_F(BlendCrvCasesTest, WithoutIndividualContinuitiesTheFirstLevelGovernsBothEnds) {
    LinesOfTheModel();
    struct Row {
        int cond1;
        int cond2;
        bool individual;
    };
    // Each pair: a shared level (individual clear, the second level ignored)
    // and the same as individual levels.
    const Row rows[][2] = {{{2, 0, false}, {2, 2, true}}, {{0, 3, false}, {0, 0, true}}, {{3, 1, false}, {3, 3, true}}};
    // Taking the first pair, levels 2 and 0 with the flag clear must give the poles of 2 and 2
    // with the flag set. The loop then builds 2 and 0 with the flag set, which must differ.
    for (const auto& pair : rows) {
        SCOPED_TRACE(pair[0].cond1);
        Between(lineA, lineB, pair[0].cond1, pair[0].cond2, pair[0].individual);
        const Handle(Geom_BSplineCurve) shared = Blend();
        Between(lineA, lineB, pair[1].cond1, pair[1].cond2, pair[1].individual);
        const Handle(Geom_BSplineCurve) own = Blend();
        EXPECT_TRUE(BlendCrvSamePoles(shared, own));
        // Same levels as the shared blend with only the flag changed, so a difference in the poles
        // can come from nothing but the second level being honoured.
        Between(lineA, lineB, pair[0].cond1, pair[0].cond2, true);
        EXPECT_FALSE(BlendCrvSamePoles(shared, Blend())) << "the second level would have differed";
    }
}

TEST_F(BlendCrvCasesTest, CurvatureTensionsReachTheKernelOnlyWithCurvatureOrOvercrowning) {
    // An arc as second input, so that the curvature tension has something
    // to shape.
    const CRhinoObject* a = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(40, 0, 0));
    // The quarter circle starts at (60, 30, 0) heading along +y and ends at (30, 60, 0). Between
    // uses its start, where the curvature is 1/30.
    const CRhinoObject* b = AddArc(ON_3dPoint(30, 30, 0), 30.0, 0.0, 0.5 * ON_PI);
    struct Row {
        int cond1;
        bool changes;
    } rows[] = {{1, false}, {2, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cond1);
        Handle(Geom_BSplineCurve) curves[2];
        for (int k = 0; k < 2; ++k) {
            // The second end stays at level 1 in both rows, so the level at the first end alone
            // decides whether the curvature tensions matter.
            Between(a, b, row.cond1, 1, true);
            Set(u"TensionCrvFac1", k == 0 ? 1.0 : 3.0);
            Set(u"TensionCrvFac2", k == 0 ? 1.0 : 3.0);
            curves[k] = Blend();
            // Must stop the test here: a null curve would compare as different below and pass for
            // an effect of the tension in the level 2 row.
            ASSERT_FALSE(curves[k].IsNull());
        }
        // Raising both factors from 1 to 3 must leave the poles alone at level 1 and move them at
        // level 2.
        EXPECT_EQ(!BlendCrvSamePoles(curves[0], curves[1]), row.changes);
    }
}

// What counts is the distance between the curves, not between their ends. The crossing pair has
// its closest ends about 7.07 apart, but the lines meet at (5, 0), so nothing may snap.
TEST_F(BlendCrvCasesTest, ToolPointsSnapToTheNearerEndsOnlyWhenTheCurvesAreApart) {
    struct Row {
        const char* name;
        ON_3dPoint b0;
        ON_3dPoint b1;
        bool snaps;
    } rows[] = {
        {"0.5 apart", ON_3dPoint(10.5, 0, 0), ON_3dPoint(10.5, 10, 0), false},
        {"5 apart", ON_3dPoint(10, 5, 0), ON_3dPoint(10, 15, 0), true},
        // The ends are far apart but the curves cross.
        {"crossing", ON_3dPoint(5, -5, 0), ON_3dPoint(5, 20, 0), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        op = blend_curve::NewOperator();
        blend_curve::SetInput(*op, u"BlendCrvInput1", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)));
        blend_curve::SetInput(*op, u"BlendCrvInput2", AddLine(row.b0, row.b1));
        Krx3DPoint q1(3, 0, 0);
        // Lies 80 percent of the way from b0 to b1, hence nearer b1; for the pair 5 apart, y is
        // 0.8 * 15 + 0.2 * 5 = 13. Only b0.x is used, so each row's second line has to be parallel
        // to the y axis.
        Krx3DPoint q2(row.b0.x, 0.8 * row.b1.y + 0.2 * row.b0.y, 0);
        const Krx3DPoint before1 = q1;
        const Krx3DPoint before2 = q2;
        // The points are passed by reference and moved in place. When the answer is false they
        // must keep their exact coordinates, which is why the checks below compare with 0.0
        // instead of a tolerance.
        EXPECT_EQ(op->SnapToolPositions(q1, q2), row.snaps);
        if (row.snaps) {
            // Each point goes to the end of its own curve that is nearer to the point itself. Here
            // q1 at x = 3 goes to x = 0, although the other end at x = 10 is the one facing the
            // second line.
            EXPECT_LT(q1.DistanceTo(Krx3DPoint(0, 0, 0)), 1e-12);
            EXPECT_LT(q2.DistanceTo(Krx3DPoint(row.b1.x, row.b1.y, row.b1.z)), 1e-12);
        } else {
            EXPECT_EQ(q1.DistanceTo(before1), 0.0);
            EXPECT_EQ(q2.DistanceTo(before2), 0.0);
        }
    }
    // A closed first curve keeps its point; the open second one snaps.
    {
        op = blend_curve::NewOperator();
        // A full circle has no end to snap to. Its gap to the line is 10, from (10, 0) to (20, 0),
        // so the distance alone would allow snapping.
        blend_curve::SetInput(*op, u"BlendCrvInput1", AddArc(ON_3dPoint(0, 0, 0), 10.0, 0.0, 2.0 * ON_PI));
        blend_curve::SetInput(*op, u"BlendCrvInput2", AddLine(ON_3dPoint(20, 0, 0), ON_3dPoint(40, 0, 0)));
        Krx3DPoint q1(0, 10, 0);
        Krx3DPoint q2(35, 0, 0);
        // The answer is true as soon as one of the two points moves; the other may stay where it
        // was.
        EXPECT_TRUE(op->SnapToolPositions(q1, q2));
        EXPECT_EQ(q1.DistanceTo(Krx3DPoint(0, 10, 0)), 0.0);
        EXPECT_LT(q2.DistanceTo(Krx3DPoint(40, 0, 0)), 1e-12);
    }
    // Without a second input nothing moves.
    op = blend_curve::NewOperator();
    blend_curve::SetInput(*op, u"BlendCrvInput1", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)));
    Krx3DPoint q1(3, 0, 0);
    Krx3DPoint q2(9, 9, 0);
    EXPECT_FALSE(op->SnapToolPositions(q1, q2));
    EXPECT_EQ(q1.DistanceTo(Krx3DPoint(3, 0, 0)), 0.0);
}

TEST_F(BlendCrvCasesTest, WithASupportTheResultIsProjectedAndThePlainBlendStaysAsComputed) {
    // Lifts the lines above the plate, which lies at z = 0, so that the projected curve and the
    // plain blend can be told apart by height.
    const double z = 5.0;
    LinesOfTheModel(z);
    const CRhinoObject* plate = Doc()->AddBrepObject(
        blend_plates::Plate(ON_Plane(ON_3dPoint(-10, 50, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)), 130, 80));
    Between(lineA, lineB, 2, 2, true);
    blend_curve::SetInput(*op, u"Support1Input", plate);
    // Execute is called directly because both outcomes of a single build are needed: GetResult
    // gives the projected curve and GetTopOperatorResult the blend before projection.
    ASSERT_EQ(op->Execute(0), 0);
    const auto projected = blend_curve::Twins(op->GetResult().Get());
    HevKrRefPtr<HevKrTopObject> plainObject;
    op->GetTopOperatorResult(plainObject);
    const auto plain = blend_curve::Twins(plainObject.Get());
    // The projection may come out in several pieces, so it only has to be non-empty, while the
    // plain blend has to be a single curve.
    ASSERT_FALSE(projected.empty());
    ASSERT_EQ(plain.size(), 1u);
    HevKrRefPtr<HevKrTopBody> plateBody = blend_plates::Body(plate);
    auto* plainBody = dynamic_cast<HevKrTopBody*>(plainObject.Get());
    ASSERT_TRUE(plateBody);
    ASSERT_NE(plainBody, nullptr);
    for (const Handle(Geom_BSplineCurve)& piece : projected) {
        for (int i = 0; i <= 20; ++i) {
            const double t = piece->FirstParameter() + (piece->LastParameter() - piece->FirstParameter()) * i / 20.0;
            const gp_Pnt p = piece->Value(t);
            // On the plate, straight under the plain blend.
            EXPECT_LT(plateBody->ClosestPoint(Krx3DPoint(p.X(), p.Y(), p.Z()), nullptr, nullptr, 0.0), 0.001);
            // Adding z back undoes a drop straight down: a projected point at height 0 is lifted
            // to 5 and must land on the plain blend. A projection in a slanted direction would
            // miss it.
            EXPECT_LT(plainBody->ClosestPoint(Krx3DPoint(p.X(), p.Y(), p.Z() + z), nullptr, nullptr, 0.0), 0.002);
        }
    }
    // The plain blend lies at the height of the lines.
    for (int i = 0; i <= 10; ++i) {
        const gp_Pnt p = plain.front()->Value(plain.front()->FirstParameter() +
                                              (plain.front()->LastParameter() - plain.front()->FirstParameter()) * i / 10.0);
        EXPECT_NEAR(p.Z(), z, 1e-9);
    }
}

TEST_F(BlendCrvCasesTest, BadInputAnswersThreeWithAnEmptyResultCell) {
    LinesOfTheModel();
    const CRhinoObject* touching = AddLine(ON_3dPoint(40, 80, 0), ON_3dPoint(40, 120, 0));
    const CRhinoObject* farPlate = Doc()->AddBrepObject(
        blend_plates::Plate(ON_Plane(ON_3dPoint(500, 500, 300), ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1)), 5, 5));
    // NaN gets its own row because each ordered comparison with it is false, so a check such as
    // "tension <= 0" would not catch it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        const CRhinoObject* second;
        double position2;
        double tension1;
        double tension2;
        const CRhinoObject* support;
    } rows[] = {
        {"the same open curve at the same end", lineA, 1.0, 1.0, 1.0, nullptr},
        {"coincident end points", touching, 0.0, 1.0, 1.0, nullptr},
        {"tension 0", lineB, 0.0, 0.0, 1.0, nullptr},
        {"tension NaN", lineB, 0.0, 1.0, nan, nullptr},
        {"a support out of reach", lineB, 0.0, 1.0, 1.0, farPlate},
        {"no second input", nullptr, 0.0, 1.0, 1.0, nullptr},
    };
    // The inputs are set by hand here since Between always sets a second input, and one row needs
    // it left unset.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        op = blend_curve::NewOperator();
        blend_curve::SetInput(*op, u"BlendCrvInput1", lineA);
        if (row.second != nullptr) {
            blend_curve::SetInput(*op, u"BlendCrvInput2", row.second);
        }
        if (row.support != nullptr) {
            blend_curve::SetInput(*op, u"Support1Input", row.support);
        }
        Set(u"ToolPosPar1", 1.0);
        Set(u"ToolPosPar2", row.position2);
        SetBool(u"TensionInvert2", true);
        Set(u"TensionFactor1", row.tension1);
        Set(u"TensionFactor2", row.tension2);
        SetInt(u"BlendCrvEdgeCond1", 2);
        // A result of an earlier build is not left in the cell.
        op->SetResult(HevKrRefPtr<HevKrTopObject>(blend_plates::Body(lineB).Get()));
        // All rows share the answer 3, whether the cause is an input, a tension or the support.
        EXPECT_EQ(op->Execute(0), 3);
        // The cell was filled just before Execute, so finding it empty shows that a failing build
        // clears it.
        EXPECT_FALSE(op->GetResult());
        // The inputs stay referenced.
        EXPECT_EQ(blend_curve::Input(*op, u"BlendCrvInput1")->GetBRepAccessCount(), 1);
        HevKrRefPtr<KrxNurbsMonoForm> curve;
        // The row with a support has a valid pair of lines and tensions and fails over the plate,
        // so it says nothing about ComputeBlendCurve and is left out.
        if (row.support == nullptr) {
            EXPECT_FALSE(op->ComputeBlendCurve(curve));
        }
    }
}

TEST_F(BlendCrvCasesTest, TheParameterListCarriesTheFeaturesEntries) {
    const HevKrParList& list = List();
    EXPECT_EQ(op->GetFeatureType(), HevKrWString(u"HevKrXBlendCrv"));
    EXPECT_TRUE(HevKrIsA<RynDatumModelingOperator>(op.Get()));
    const struct {
        const char16_t* name;
        double value;
    } defaults[] = {{u"BlendCrvEdgeCond1", 1}, {u"BlendCrvEdgeCond2", 1}, {u"TensionMode", 2},
                    {u"TensionFactor1", 1.0}, {u"TensionFactor2", 1.0},  {u"TensionCrvFac1", 1.0},
                    {u"TensionCrvFac2", 1.0}, {u"ToolPosPar1", 0.0},     {u"ToolPosPar2", 0.0},
                    {u"OvercrowningLength", 1.0}, {u"OvercrowningType", 1}};
    for (const auto& entry : defaults) {
        HevKrRefPtr<HevKrParValue> value = list.GetValue(HevKrWString(entry.name));
        ASSERT_TRUE(value) << ToUtf8StdString(HevKrWString(entry.name));
        // Integer and double parameters are read through their own getters and widened to double,
        // so one table serves both kinds and the values compare exactly.
        const double actual = value->GetKind() == HevKrParKindDouble ? value->GetDouble() : value->GetInt();
        EXPECT_EQ(actual, entry.value) << ToUtf8StdString(HevKrWString(entry.name));
    }
    // Input returns null for a missing entry and also for one of another type, so this checks the
    // name and the type together.
    for (const char16_t* name : {u"BlendCrvInput1", u"BlendCrvInput2", u"Support1Input"}) {
        EXPECT_NE(blend_curve::Input(*op, name), nullptr);
    }
    // For these entries only their presence is checked, not their default values.
    for (const char16_t* name : {u"TensionInvert1", u"TensionInvert2", u"IndividualContinuities", u"TrimBlendCrv1",
                                 u"TrimBlendCrv2", u"OvercrowningChecked", u"OvercrowningLengthEqual",
                                 u"OvercrowningLength2", u"OvercrowningDirection", u"TensionSupport1",
                                 u"TensionSupport2", u"TenG2Support1", u"TenG2Support2", u"ModifyReferences"}) {
        EXPECT_TRUE(list.GetValue(HevKrWString(name))) << ToUtf8StdString(HevKrWString(name));
    }
    // Without inputs nothing is built.
    EXPECT_FALSE(op->HasRequiredInputs());
    EXPECT_EQ(op->Execute(0), 3);
}

TEST_F(BlendCrvCasesTest, OvercrowningBulgesAPositionBlendByItsHeight) {
    LinesOfTheModel();
    // The chord from (40, 80) to (60, 100); the bulge across it in the
    // drawing plane.
    const gp_Vec chord(20, 20, 0);
    // Unit vector at right angles to the chord, since 20 * 1 + 20 * (-1) = 0. It serves both as
    // the direction handed to the operator and as the reference for the side of the bulge.
    const gp_Vec across = gp_Vec(1, -1, 0).Normalized();
    for (bool crowned : {true, false}) {
        SCOPED_TRACE(crowned);
        Between(lineA, lineB, 0, 0, true);
        SetBool(u"OvercrowningChecked", crowned);
        Set(u"OvercrowningLength", 5.0);
        SetInt(u"OvercrowningType", 0);
        {
            HevKrParValueAccess direction(&List(), HevKrWString(u"OvercrowningDirection"));
            direction.SetPlane(KrxMatPlane(Krx3DPoint(50, 90, 0), Krx3DVector(across.X(), across.Y(), across.Z())));
        }
        const Handle(Geom_BSplineCurve) c = Blend();
        ASSERT_FALSE(c.IsNull());
        double height = 0.0;
        double side = 0.0;
        // The samples have to be this dense because the highest one stands in for the true peak,
        // which is compared with 5 to within 1e-6.
        for (int i = 0; i <= 4000; ++i) {
            const gp_Pnt p = c->Value(c->FirstParameter() + (c->LastParameter() - c->FirstParameter()) * i / 4000.0);
            const gp_Vec v(gp_Pnt(40, 80, 0), p);
            // Distance of p from the chord's line. For p = (55, 85), v is (15, 5), the cross
            // product has length 15 * 20 - 5 * 20 = 200, and 200 / 28.28 gives about 7.07.
            const double d = v.Crossed(chord).Magnitude() / chord.Magnitude();
            EXPECT_NEAR(p.Z(), 0.0, 1e-9);
            if (d > height) {
                height = d;
                // The distance has no sign, so the side is taken separately at the farthest
                // sample. The part of v along the chord drops out of this product, leaving a
                // positive value for a bulge towards across.
                side = v.Dot(across);
            }
        }
        if (crowned) {
            EXPECT_NEAR(height, 5.0, 1e-6);
            EXPECT_GT(side, 0.0);
        } else {
            // With position only at both ends and no crowning, the blend is the straight chord
            // itself.
            EXPECT_LT(height, 1e-9);
        }
    }
}

TEST_F(BlendCrvCasesTest, ReferencesAreModifiedOnlyForAFreshBlendWhileFeaturesAreNotCreated) {
    LinesOfTheModel();
    HevKrRefPtr<HevKrParUIValue> option =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
    ASSERT_TRUE(option);
    // The option belongs to a global instance and outlives this test, so its value is kept for
    // restoring. The loop uses EXPECT throughout; a failing ASSERT there would return early and
    // leave the option changed for later tests.
    const int previous = option->GetInt();
    struct Row {
        int mode;
        bool editing;
        bool modify;
    } rows[] = {{0, false, true}, {0, true, false}, {2, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        option->SetInt(row.mode);
        Between(lineA, lineB, 1, 1, true);
        op->SetEditingExisting(row.editing);
        // Starts from the opposite of the expected value, so a match after Execute proves that the
        // build wrote the parameter, to true as well as to false.
        SetBool(u"ModifyReferences", !row.modify);
        EXPECT_EQ(op->Execute(0), 0);
        EXPECT_EQ(List().GetBool(HevKrWString(u"ModifyReferences")), row.modify);
    }
    option->SetInt(previous);
}

TEST_F(BlendCrvCasesTest, TheInputObjectsAreTheFirstObjectOfEachInput) {
    LinesOfTheModel();
    const CRhinoObject* third = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    Between(lineA, lineB, 1, 1, true);
    // The second input holds two objects, of which only lineB may be reported.
    blend_curve::Input(*op, u"BlendCrvInput2")
        ->SetFeatureInfos({HevKrFeatureInfo::FromObject(lineB), HevKrFeatureInfo::FromObject(third)});
    // The list starts with an unrelated entry, so a size of 2 afterwards shows that the call
    // replaces the contents and does not append.
    HevKrBuildOperator::InfoList objects{HevKrFeatureInfo::FromObject(third)};
    op->GetInputObjects(objects);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_TRUE(objects[0]->IsSameObject(HevKrFeatureInfo::FromObject(lineA).Get()));
    EXPECT_TRUE(objects[1]->IsSameObject(HevKrFeatureInfo::FromObject(lineB).Get()));
    // Without a second input only the first.
    op = blend_curve::NewOperator();
    blend_curve::SetInput(*op, u"BlendCrvInput1", lineA);
    // The list still holds the two entries from above, so a size of 1 shows that this call
    // replaces the contents too.
    op->GetSupportInfos(objects);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_TRUE(objects[0]->IsSameObject(HevKrFeatureInfo::FromObject(lineA).Get()));
}

}  // namespace
