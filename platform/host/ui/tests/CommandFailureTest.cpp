// A command that fails by an exception: the command line says so, with the
// command's name, and the command ends as a failure; running out of memory
// is said as such.
#include <new>
#include <stdexcept>

#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/tests/UiTestSupport.h"

namespace {

// Runs one command three times, each time leaving RunCommand by a different exception, and checks
// the printed line and the reported result. ThrowingCommand picks the exception by kind, which
// also indexes the expected texts, and EndLog collects the results handed to OnEndCommand.
class CommandFailure : public UiTest::Fixture {};

class ThrowingCommand : public CRhinoCommand {
public:
    ThrowingCommand() : CRhinoCommand(u"TestThrowing", ON_UuidFromString("4b9e1c73-2d6a-4f08-b3e5-8a1c7d2f6e94")) {}
    int kind = 0;
    result RunCommand(const CRhinoCommandContext&) override
    {
        if (kind == 0) throw std::bad_alloc();
        if (kind == 1) throw std::runtime_error("the reader broke");
        // An int is no std::exception and carries no message, so the text expected for kind 2 ends
        // at "failed".
        throw 3;
    }
};

struct EndLog : CRhinoEventWatcher {
    std::vector<CRhinoCommand::result> results;
    EndLog() { Register(); }
    ~EndLog() override { UnRegister(); }
    void OnEndCommand(const CRhinoCommand&, const CRhinoCommandContext&, CRhinoCommand::result rc) override
    {
        results.push_back(rc);
    }
};

TEST_F(CommandFailure, AnExceptionIsPrintedNotSwallowed)
{
    ThrowingCommand command;
    const char* const said[] = {"TestThrowing: out of memory; the command is stopped",
                                "TestThrowing: failed: the reader broke", "TestThrowing: failed"};
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        command.kind = kind;
        // Kind 2's text is also the start of kind 1's, so a line left from the run before would
        // satisfy the prefix match below.
        zh::App::ClearPrintedTexts();
        EndLog ends;
        // True although the command fails: the failure is read from the result passed to
        // OnEndCommand.
        EXPECT_TRUE(RhinoApp().RunScript(u"_TestThrowing"));
        ASSERT_EQ(ends.results.size(), 1u);
        EXPECT_EQ(ends.results[0], CRhinoCommand::failure);
        bool found = false;
        for (const std::u16string& text : zh::App::PrintedTexts()) {
            found = found || ON_wString(text.c_str()).ToUtf8().find(said[kind]) == 0;
        }
        EXPECT_TRUE(found) << said[kind];
        EXPECT_EQ(RhinoApp().InCommand(), 0);
    }
}

}  // namespace
