// Idle time and the undo records of a running command: a command that runs a
// macro file (ReadCommandFile) between two changes of one undo record keeps
// its record whole; the idle work waits until the outermost command ends.
#include <filesystem>
#include <fstream>

#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/tests/UiTestSupport.h"

namespace {

class IdleInCommand : public UiTest::Fixture {};

size_t LiveObjects(const CRhinoDoc& doc)
{
    size_t live = 0;
    for (const CRhinoObject* o : doc.ObjectTable()) live += o->IsDeleted() ? 0 : 1;
    return live;
}

struct IdleLog : CRhinoIsIdle {
    std::vector<int> inCommand;  // InCommand() at each idle call
    IdleLog() : CRhinoIsIdle(ON_UuidFromString("0c6e2b4f-8a1d-4e37-b5c9-2d7f3a9e6b14")) { Register(); }
    ~IdleLog() override { UnRegister(); }
    void Notify(const CRhinoIsIdle::CParameters&) override { inCommand.push_back(RhinoApp().InCommand()); }
};

// Adds a point, runs the macro file through the command line, adds a second
// point, all in one undo record it opened; keeps whether its own close of
// the record was taken.
class RecordCommand : public CRhinoCommand {
public:
    RecordCommand() : CRhinoCommand(u"TestRecordWithMacro", ON_UuidFromString("7d3f9a21-5c8e-4b60-a2d4-9e1b6c3f8a72")) {}
    std::string macro;
    bool closed = false;
    result RunCommand(const CRhinoCommandContext& context) override
    {
        CRhinoDoc* doc = context.Document();
        const unsigned int record = doc->BeginUndoRecordEx(u"Two points");
        doc->AddPointObject(ON_3dPoint(7, 0, 0));
        RhinoApp().RunScript((u"_ReadCommandFile \"" + zh::Utf8ToUtf16(macro) + u"\"").c_str());
        doc->AddPointObject(ON_3dPoint(8, 0, 0));
        closed = doc->EndUndoRecord(record);
        return success;
    }
};

// A command run from the macro, nested in the first one.
class NestedCommand : public CRhinoCommand {
public:
    NestedCommand() : CRhinoCommand(u"TestNestedNothing", ON_UuidFromString("2a8c4e61-9b3d-4f75-8e0a-6c1d5b7f9e23")) {}
    result RunCommand(const CRhinoCommandContext&) override { return success; }
};

TEST_F(IdleInCommand, AMacroInsideACommandLeavesItsUndoRecordWhole)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orvane-idle-in-command";
    std::filesystem::create_directories(dir);
    RecordCommand command;
    NestedCommand nested;
    // One item that is idle itself, one that runs a command (whose end
    // closes records only when it is the outermost).
    for (const char* item : {"idle\n", "_TestNestedNothing\n"}) {
        SCOPED_TRACE(item);
        command.macro = (dir / "one.macro").string();
        {
            std::ofstream out(command.macro, std::ios::binary);
            out << item;
        }
        const size_t objects = LiveObjects(*doc);
        const int steps = doc->UndoRecordCount();
        IdleLog idle;
        EXPECT_TRUE(RhinoApp().RunScript(u"_TestRecordWithMacro"));
        EXPECT_TRUE(command.closed) << "the command's record was closed under it";
        EXPECT_EQ(doc->UndoRecordCount(), steps + 1);
        EXPECT_EQ(LiveObjects(*doc), objects + 2);
        for (const int depth : idle.inCommand) EXPECT_EQ(depth, 0) << "an idle call inside the command";
        // One Undo takes back both points.
        ASSERT_TRUE(doc->Undo());
        EXPECT_EQ(LiveObjects(*doc), objects);
        // Idle time comes again once the command has ended.
        const size_t calls = idle.inCommand.size();
        zh::App::RunIdle();
        EXPECT_EQ(idle.inCommand.size(), calls + 1);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
