// Values out of the ranges the blend controller sets up are refused where a
// user types them (the dialog's window, here the headless one the macros
// drive), logged with their macro line, and leave the value as it was;
// values at the limits are taken.
#include "interaction/controllers/tests/BlendCtrlTestSupport.h"

#include <cmath>
#include <string>

#include "platform/host/ui/zh_input.h"

namespace {

struct BlendRangeCase {
    const char16_t* name;
    const char* text;
    bool taken;
};

// Tension factors from 0.01 up, curvature factors in -10 .. 10, angles in
// +-45 degrees (radians), the approximation order 2 .. 16, the tolerances
// above 0 (the normal tolerance up to 2 degrees).
const BlendRangeCase kBlendRangeCases[] = {
    {u"TensionFactorA1", "-1", false},      {u"TensionFactorA1", "0", false},
    {u"TensionFactorA1", "0.005", false},   {u"TensionFactorA1", "nan", false},
    {u"TensionFactorE2", "-0.5", false},    {u"TensionFactorA1", "0.01", true},
    {u"TensionFactorE2", "3.5", true},      {u"CurvatureFactorA1", "10.5", false},
    {u"CurvatureFactorE1", "-11", false},   {u"CurvatureFactorA2", "-10", true},
    {u"CurvatureFactorE2", "10", true},     {u"AngleA1", "0.8", false},
    {u"AngleE2", "-0.79", false},           {u"AngleA2", "0.785398", true},
    {u"AngleE1", "-0.785398", true},        {u"ApproxOrder", "0", false},
    {u"ApproxOrder", "50", false},          {u"ApproxOrder", "1", false},
    {u"ApproxOrder", "17", false},          {u"ApproxOrder", "16", true},
    {u"ApproxOrder", "2", true},            {u"ApproxTolerance", "0", false},
    {u"ApproxTolerance", "-0.01", false},   {u"ApproxTolerance", "0.0001", true},
    {u"NewNormalTolerance", "0", false},    {u"NewNormalTolerance", "-0.001", false},
    {u"NewNormalTolerance", "0.05", false}, {u"NewNormalTolerance", "0.01", true},
    {u"NormalProblemTolerance", "0", false}, {u"SegmentTolerance", "-1", false},
};

}  // namespace

TEST_F(BlendCtrlTest, ValuesOutsideTheRangesAreRefusedAndLogged) {
    Make();
    ASSERT_NE(m_window, nullptr);
    int line = 100;
    for (const BlendRangeCase& c : kBlendRangeCases) {
        const std::string name = BlendCtrlTestNarrow(c.name);
        const std::string what = name + "=" + c.text;
        HevKrParUIValue* value = Value(c.name);
        ASSERT_NE(value, nullptr) << what;
        ASSERT_TRUE(value->IsEnabled()) << what;
        auto number = [value]() {
            return value->GetCategory() == HevKrParKindInt ? static_cast<double>(value->GetInt()) : value->GetDouble();
        };
        const double before = number();
        zh::ClearInputLog();
        zh::InputItem item;
        item.kind = zh::InputKind::Set;
        item.source = "blend-ranges";
        item.line = ++line;
        item.name = name;
        item.value = c.text;
        EXPECT_EQ(m_window->OnDialogItem(item), c.taken) << what;
        if (c.taken) {
            EXPECT_DOUBLE_EQ(number(), std::stod(c.text)) << what;
            continue;
        }
        EXPECT_EQ(number(), before) << what;
        // The log names the macro line and the value.
        bool logged = false;
        for (const std::string& entry : zh::InputLog()) {
            logged = logged || (entry.find("blend-ranges:" + std::to_string(line)) != std::string::npos &&
                                entry.find(name) != std::string::npos);
        }
        EXPECT_TRUE(logged) << what;
    }
}
