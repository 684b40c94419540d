// The parameter templates of the construction-element operators against
// listings written from their tables: names, classes (0 transient, 1 input,
// 2 result), defaults, units and marks of the values, the classes of the
// feature inputs, and the feature type names.
#include "features/other/RynArcCreationOperator.h"
#include "features/other/RynCurveCreationOperator.h"
#include "features/other/RynLineCreationOperator.h"
#include "features/other/RynPlaneCreationOperator.h"
#include "features/other/RynPointCreationOperator.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/parameters/HevKrFeatureInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace construction_templates_test {

// Expected state of one scalar parameter. Check compares role with the persist mode, unit with the
// magnitude code and mark with whether the update mode is 3.
struct ValueRow {
    const char16_t* name;
    int role;
    // One double serves three kinds, so a row does not fix the kind: 0 matches false, integer 0
    // and 0.0 alike.
    double value;  // bool and int as numbers
    int unit;
    bool mark;
};

// Expected state of one feature input. It has no value or unit column, because Check expects the
// input to hold no BRep accesses yet.
struct InputRow {
    const char16_t* name;
    int role;
    bool mark;
};

// Narrows a UTF-16 name to char so that it can be streamed into a failure message. Each unit is
// simply cast, so the text stays readable only for ASCII names.
std::string Name(const char16_t* text) {
    std::string out;
    for (const char16_t* c = text; *c != 0; ++c) out += static_cast<char>(*c);
    return out;
}

// Builds the operator's parameter list and looks up each row by name, so row order does not matter
// and a parameter without a row goes unnoticed. A failed ASSERT leaves only this function; the
// calling test goes on to its next operator.
void Check(HevKrBuildOperator& op, const char16_t* type, const std::vector<ValueRow>& values,
           const std::vector<InputRow>& inputs, const std::vector<std::pair<const char16_t*, std::vector<double>>>& numbers) {
    EXPECT_EQ(op.GetFeatureType(), HevKrWString(type));
    HevKrRefPtr<HevKrParList> list;
    op.CreateParameterList(list);
    ASSERT_TRUE(list);
    for (const ValueRow& row : values) {
        HevKrRefPtr<HevKrParValue> value;
        list->FindValue(HevKrWString(row.name), value);
        ASSERT_TRUE(value) << Name(row.name);
        EXPECT_EQ(value->GetPersistMode(), row.role) << Name(row.name);
        EXPECT_EQ(value->GetMagnitude(), row.unit) << Name(row.name);
        // A row with mark false accepts any update mode other than 3.
        EXPECT_EQ(value->GetUpdateMode() == 3, row.mark) << Name(row.name);
        // The kind picks the getter: 0 reads a bool as 1 or 0, 1 reads an int, and anything else
        // is read as a double. Order's 4 is thus compared as 4.0.
        const double number = value->GetKind() == 0 ? (value->GetBool() ? 1.0 : 0.0)
                              : value->GetKind() == 1 ? value->GetInt()
                                                      : value->GetDouble();
        EXPECT_DOUBLE_EQ(number, row.value) << Name(row.name);
    }
    for (const InputRow& row : inputs) {
        HevKrFeatureInput* input = HevKrFindFeatureInput(list.Get(), row.name);
        ASSERT_NE(input, nullptr) << Name(row.name);
        EXPECT_EQ(input->GetPersistMode(), row.role) << Name(row.name);
        EXPECT_EQ(input->GetUpdateMode() == 3, row.mark) << Name(row.name);
        EXPECT_EQ(input->GetBRepAccessCount(), 0) << Name(row.name);
    }
    // Array values are checked for their numbers alone; role, unit and mark are not compared.
    for (const auto& row : numbers) {
        HevKrRefPtr<HevKrParValue> value;
        list->FindValue(HevKrWString(row.first), value);
        ASSERT_TRUE(value) << Name(row.first);
        // Vector equality is exact in length and in each element, unlike the tolerance of
        // EXPECT_DOUBLE_EQ above. An empty row, as for SelectedPointsData, requires the parameter
        // to exist and hold no numbers.
        EXPECT_EQ(value->GetDoubles(), row.second) << Name(row.first);
    }
}

TEST(ConstructionTemplates, PointLineAndPlane) {
    RynPointCreationOperator point;
    Check(point, u"HevKrXPointCreation",
          {{u"Type", 1, 0, 0, false},
           {u"CoordinateX", 1, 0.0, 4, false},
           {u"CoordinateY", 1, 0.0, 4, false},
           {u"CoordinateZ", 1, 0.0, 4, false},
           {u"Distance", 1, 0, 0, false},
           {u"DistanceValue", 1, 0.0, 0, false},
           {u"DistanceUnit", 1, 0, 0, false},
           {u"VMax", 1, 0, 0, false}},
          {{u"Input", 2, false}}, {});
    RynLineCreationOperator line;
    Check(line, u"HevKrXLineCreation", {{u"Length", 1, 0, 0, false}, {u"LineLength", 1, 100.0, 0, false}},
          {{u"SelectionPoint1", 1, false}, {u"SelectionPoint2", 1, false}},
          {{u"Direction", {0, 0, 1, 1, 0, 0, 0, 0, 0}}, {u"EndPoint", {0, 0, 0}}});
    // The five positions are expected with role 2, while the line's two selection points have role
    // 1.
    RynPlaneCreationOperator plane;
    Check(plane, u"HevKrXPlane", {{u"ViewNormal", 0, 0, 0, false}},
          {{u"SelectionPos1", 2, false},
           {u"SelectionPos2", 2, false},
           {u"SelectionPos3", 2, false},
           {u"SelectionPos4", 2, false},
           {u"SelectionPos5", 2, false}},
          {{u"Direction", {0, 0, 1, 1, 0, 0, 0, 0, 0}}});
}

TEST(ConstructionTemplates, CurveAndCircle) {
    // The constructor argument comes back from GetMode. Both modes are constructed, but only the
    // template of mode 0 is compared below.
    RynCurveCreationOperator curve(0);
    EXPECT_EQ(curve.GetMode(), 0);
    EXPECT_EQ(RynCurveCreationOperator(1).GetMode(), 1);
    Check(curve, u"HevKrXCrvCreation",
          {{u"Order", 1, 4, 0, false}, {u"Extrude", 1, 0, 0, false}, {u"Length", 1, 50.0, 4, false}},
          {{u"SelectedPoint1", 0, false}, {u"SelectedPoint2", 0, false}},
          {{u"SelectedPointsData", {}}, {u"Direction", {0, 0, 1, 1, 0, 0, 0, 0, 0}}});
    RynArcCreationOperator arc;
    // The marks differ within this one template: the first three values and CircleSupport need
    // update mode 3, while CircleMaxDeviation and the three points must not have it.
    Check(arc, u"HevKrXArcCreation",
          {{u"CircleRadius", 1, 50.0, 4, true},
           {u"CircleProjNormal", 1, 0, 0, true},
           {u"CircleNumOfSegments", 1, 2, 0, true},
           {u"CircleMaxDeviation", 0, 0.0, 4, false}},
          {{u"CirclePoint1", 1, false}, {u"CirclePoint2", 1, false}, {u"CirclePoint3", 1, false},
           {u"CircleSupport", 1, true}},
          {{u"CircleNormal", {0, 0, 0, 0, 0, 1}}});
}

}  // namespace construction_templates_test
