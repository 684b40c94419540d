// A macro's mouse items while no getter waits: the views' hook sees every
// one; a press the hook does not take (no tool under the cursor, no command
// running) is logged and ignored, so that a macro meant for a tool fails
// instead of passing silently. Moves and releases are never logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/ui/tests/UiTestSupport.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"

namespace {

class MousePresses : public UiTest::Fixture {
protected:
    void TearDown() override
    {
        zh::SetPreTranslateHook(nullptr);
        UiTest::Fixture::TearDown();
    }
};

TEST_F(MousePresses, APressNothingTakesIsLoggedAndATakenOneIsNot)
{
    const struct {
        bool takes;
        int logged;
    } cases[] = {{false, 2}, {true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.takes ? "the hook takes the messages" : "the hook takes nothing");
        zh::ClearInputLog();
        std::vector<UINT> seen;
        zh::SetPreTranslateHook([&](const MSG& message) {
            seen.push_back(message.message);
            return c.takes;
        });
        const bool clean = zh::RunMacro(
            "mouse move left 5 5\nmouse down left 5 5\nmouse move left 9 5\nmouse up left 9 5\n"
            "mouse dbl left 9 5\nmouse up left 9 5\n",
            "presses");
        EXPECT_EQ(seen.size(), 6u) << "every item reaches the views' hook";
        EXPECT_EQ(LogCount(), c.logged);
        EXPECT_EQ(clean, c.logged == 0);
        if (!c.takes) {
            EXPECT_TRUE(LogHas("presses:2: mouse down left 5 5: nothing in the view takes the press; ignored"));
            EXPECT_TRUE(LogHas("presses:5: mouse dbl left 9 5: nothing in the view takes the press; ignored"));
        }
    }
}

}  // namespace
