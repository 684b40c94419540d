// The "action" item headless: the handler installed takes the path, its
// refusal is logged with the item's line and the macro goes on, a handler
// put in place for a while gives the one before back, and the item is
// taken while a prompt waits without taking the prompt's input.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/ui/tests/UiTestSupport.h"

namespace {

class ActionItem : public UiTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        before = zh::SetActionHandler(nullptr);
    }
    void TearDown() override
    {
        zh::SetActionHandler(std::move(before));
        Fixture::TearDown();
    }
    // A handler that notes each path under its name and refuses "no/such".
    zh::ActionHandler Noting(const std::string& who)
    {
        return [this, who](const std::string& path, std::string& why) {
            seen.push_back(who + ":" + path);
            if (path == "no/such") {
                why = "no UI command \"no/such\"";
                return false;
            }
            return true;
        };
    }
    zh::ActionHandler before;
    std::vector<std::string> seen;
};

TEST_F(ActionItem, TheHandlerGetsThePathAndARefusalIsLoggedWhileTheMacroGoesOn)
{
    zh::SetActionHandler(Noting("a"));
    EXPECT_TRUE(zh::RunMacro("action document/undo\naction \"tools/with blank\"\n", "test"));
    EXPECT_EQ(LogCount(), 0);
    EXPECT_FALSE(zh::RunMacro("action no/such\naction document/redo\n", "test"));
    EXPECT_EQ(seen, (std::vector<std::string>{"a:document/undo", "a:tools/with blank", "a:no/such", "a:document/redo"}));
    ASSERT_EQ(LogCount(), 1);
    EXPECT_EQ(zh::InputLog()[0], "test:1: action no/such: no UI command \"no/such\"");
}

TEST_F(ActionItem, WithoutAHandlerTheItemIsDropped)
{
    EXPECT_FALSE(zh::RunMacro("idle\naction document/undo\n", "test"));
    EXPECT_TRUE(LogHas("test:2: action document/undo: nothing takes actions"));
}

TEST_F(ActionItem, AnActionThatThrowsIsLoggedAndTheMacroGoesOn)
{
    int runs = 0;
    zh::SetActionHandler([&runs](const std::string& path, std::string&) -> bool {
        ++runs;
        if (path == "file/broken") throw std::runtime_error("the file is gone");
        return true;
    });
    EXPECT_FALSE(zh::RunMacro("action file/broken\naction document/undo\n", "test"));
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(LogCount(), 1);
    EXPECT_EQ(zh::InputLog()[0], "test:1: action file/broken: the action failed (the file is gone)");
}

TEST_F(ActionItem, AHandlerPutInPlaceForAWhileGivesTheOneBeforeBack)
{
    zh::SetActionHandler(Noting("default"));
    {
        const zh::ActionHandlerScope workbench(Noting("workbench"));
        EXPECT_TRUE(zh::RunMacro("action view/a\n", "test"));
        {
            // Nested: a second program's handler, and back.
            const zh::ActionHandlerScope inner(Noting("inner"));
            EXPECT_TRUE(zh::RunMacro("action view/b\n", "test"));
        }
        EXPECT_TRUE(zh::RunMacro("action view/c\n", "test"));
    }
    EXPECT_TRUE(zh::RunMacro("action view/d\n", "test"));
    EXPECT_EQ(seen, (std::vector<std::string>{"workbench:view/a", "inner:view/b", "workbench:view/c", "default:view/d"}));
    // Without the scope: the handler replaced comes back to the caller.
    zh::ActionHandler replaced = zh::SetActionHandler(Noting("other"));
    ASSERT_TRUE(static_cast<bool>(replaced));
    std::string why;
    EXPECT_TRUE(replaced("view/e", why));
    EXPECT_EQ(seen.back(), "default:view/e");
}

TEST_F(ActionItem, AHandlerThatReplacesItselfWhileItRunsIsSafe)
{
    // The workbench an action starts puts its own handler in place.
    int workbenchRuns = 0;
    zh::SetActionHandler([&workbenchRuns](const std::string&, std::string&) {
        zh::SetActionHandler([&workbenchRuns](const std::string&, std::string&) {
            ++workbenchRuns;
            return true;
        });
        return true;
    });
    EXPECT_TRUE(zh::RunMacro("action program/changeWorkbench\naction document/undo\n", "test"));
    EXPECT_EQ(workbenchRuns, 1);
}

TEST_F(ActionItem, TakenWhileAPromptWaitsLeavesThePromptItsInput)
{
    zh::SetActionHandler(Noting("a"));
    Queue("action tools/commandprompt\npick Rail\n");
    CRhinoGetObject go;
    go.SetGeometryFilter(CRhinoGetObject::curve_object);
    ASSERT_EQ(go.GetObjects(1, 1), CRhinoGet::object);
    EXPECT_EQ(go.Object(0).Object(), railObject);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:tools/commandprompt"}));
    EXPECT_EQ(LogCount(), 0) << zh::InputLog().front();
}

TEST_F(ActionItem, AnActionThatCancelsTheWaitingPromptEndsIt)
{
    zh::SetActionHandler([](const std::string&, std::string&) { return zh::RequestCancel(); });
    Queue("action document/undo\npick Rail\n");
    CRhinoGetObject go;
    EXPECT_EQ(go.GetObjects(1, 1), CRhinoGet::cancel);
    // The pick is left for whoever asks next.
    EXPECT_EQ(zh::HeadlessQueue().Size(), 1u);
}

}  // namespace
