// The workbench's callback objects: the snapping options against the host's
// object-snap and grid-snap settings, the category records and version they
// carry, and the activation listener in front of the keyboard shortcuts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrTranslator.h"
#include "host/plugin/OrvaneCallBacks.h"
#include "qtui/app/ZorCreateCmdCatList.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/tools/HevKrKeyboardEventHandler.h"
#include "interaction/tools/HevKrShortcutHandler.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"

namespace {

// The snapping options in their order, written from the table of the
// options: caption and object-snap bit; 0 marks "Grid", which is no object
// snap.
struct SnapRow {
    // Compared as exact text with Caption(), so it is the caption as it reads with no translator
    // set.
    const char* caption;
    std::uint32_t bit;
};
// The order counts as much as the content: row i is compared with option i, and the test that
// takes an option over relies on index 3 being Midpoint with 0x800.
const std::vector<SnapRow> kSnapTable = {
    {"End", 0x20000},
    {"Near", 0x2},
    {"Point", 0x8000000},
    {"Midpoint", 0x800},
    {"Center", 0x20},
    {"Intersection", 0x2000},
    {"Perpendicular", 0x80000},
    {"Tangent", 0x200000},
    {"Quadrant", 0x200},
    {"Knot", 0x80},
    {"Vertex", 0x40},
    {"Grid", 0},
};

CRhinoAppSettings& Settings() { return RhinoApp().AppSettings(); }

// Keeps the host's snap settings as a test found them.
class WorkbenchCallbacks : public ::testing::Test {
protected:
    void SetUp() override {
        savedMode = Settings().OsnapMode();
        savedSwitch = Settings().ObjectSnap();
        savedGrid = Settings().GridSnap();
    }
    void TearDown() override {
        // SetOsnapMode switches only the bits of its mask, so all bits go off before the saved
        // ones go on. With 0x2 saved and 0x802 left by a test, setting 0x2 alone would keep 0x800.
        Settings().SetOsnapMode(0xFFFFFFFFu, false);
        Settings().SetOsnapMode(savedMode, true);
        Settings().EnableOsnaps(savedSwitch);
        Settings().EnableGridSnap(savedGrid);
    }
    // Makes the host's mode exactly the given bits, in the same two steps as TearDown.
    static void SetMode(std::uint32_t mode) {
        Settings().SetOsnapMode(0xFFFFFFFFu, false);
        Settings().SetOsnapMode(mode, true);
    }
    std::uint32_t savedMode = 0;
    bool savedSwitch = false, savedGrid = false;
};

// The pointer stays owned by the callback object and is good only while that object and its slot
// hold the option. An unknown caption fails the test and gives null.
HevKrUiBoolOption* OptionNamed(OrvaneCallBacksRhino& callbacks, const std::string& caption) {
    for (auto& option : callbacks.m_snapOptions) {
        // A slot can be null once its option has been moved out, so it is tested before its
        // caption is read.
        if (option && option->Caption() == caption) return option.get();
    }
    ADD_FAILURE() << "no option " << caption;
    return nullptr;
}

TEST_F(WorkbenchCallbacks, TheOptionsFollowTheTableInOrder) {
    const auto callbacks = HevKrMakeRef<OrvaneCallBacksRhino>();
    EXPECT_STREQ(callbacks->GetTypeDescriptor()->name, "OrvaneCallBacksRhino");
    EXPECT_TRUE(HevKrIsA<OrvaneCallBacksRhino>(callbacks.Get()));
    EXPECT_FALSE(callbacks->m_object);
    // Stops the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(callbacks->m_snapOptions.size(), kSnapTable.size());
    for (size_t i = 0; i < kSnapTable.size(); ++i) {
        const SnapRow& row = kSnapTable[i];
        SCOPED_TRACE(row.caption);
        HevKrUiBoolOption* option = callbacks->m_snapOptions[i].get();
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->Caption(), row.caption);
        // The class tells the two kinds apart: object snaps are HevKrRhinoSnapOption and carry a
        // bit, while Grid has to be the function-backed option.
        auto* snap = dynamic_cast<HevKrRhinoSnapOption*>(option);
        if (row.bit == 0) {
            EXPECT_EQ(snap, nullptr);
            EXPECT_NE(dynamic_cast<HevKrUiBoolOptionFun*>(option), nullptr);
        } else {
            ASSERT_NE(snap, nullptr);
            EXPECT_EQ(snap->SnapBit(), row.bit);
        }
    }
}

// Takes each object snap through off, on, on again and off, against three backgrounds. For "Near"
// (0x2) around 0x80000001 the mode goes 0x80000001, 0x80000003, 0x80000003, 0x80000001. The
// repeated switch-on also catches an option that toggles its bit instead of setting it.
TEST_F(WorkbenchCallbacks, EachObjectSnapSwitchesItsBitAndLeavesTheOthers) {
    const auto callbacks = HevKrMakeRef<OrvaneCallBacksRhino>();
    // Bits outside the table too: a host may know more snaps than these.
    for (const std::uint32_t around : {0x0u, 0xFFFFFFFFu, 0x80000001u}) {
        for (size_t i = 0; i < kSnapTable.size(); ++i) {
            const SnapRow& row = kSnapTable[i];
            if (row.bit == 0) continue;
            SCOPED_TRACE(std::string(row.caption) + " around " + std::to_string(around));
            HevKrUiBoolOption& option = *callbacks->m_snapOptions[i];
            // The row's own bit is taken out even when the background holds it, so that switching
            // on has something to change.
            SetMode(around & ~row.bit);
            EXPECT_FALSE(option.GetValue());
            option.SetValue(true);
            EXPECT_EQ(Settings().OsnapMode(), (around & ~row.bit) | row.bit);
            EXPECT_TRUE(option.GetValue());
            option.SetValue(true);  // once more: no other bit moves
            EXPECT_EQ(Settings().OsnapMode(), (around & ~row.bit) | row.bit);
            option.SetValue(false);
            EXPECT_EQ(Settings().OsnapMode(), around & ~row.bit);
            EXPECT_FALSE(option.GetValue());
        }
    }
}

// In numbers: 0x20042 at the start, 0x20842 with Midpoint on, 0x842 once End is off.
TEST_F(WorkbenchCallbacks, MidpointOnSetsBit0x800Only) {
    const auto callbacks = HevKrMakeRef<OrvaneCallBacksRhino>();
    SetMode(0x20000 | 0x2 | 0x40);  // End, Near, Vertex
    // Both switches start off, so an option that turned one on as a side effect would show in the
    // last two checks.
    Settings().EnableOsnaps(false);
    Settings().EnableGridSnap(false);
    OptionNamed(*callbacks, "Midpoint")->SetValue(true);
    EXPECT_EQ(Settings().OsnapMode(), 0x20000u | 0x2u | 0x40u | 0x800u);
    // Switching "End" off leaves Midpoint and the others alone.
    OptionNamed(*callbacks, "End")->SetValue(false);
    EXPECT_EQ(Settings().OsnapMode(), 0x2u | 0x40u | 0x800u);
    // The options touch neither the snap switch nor the grid snap.
    EXPECT_FALSE(Settings().ObjectSnap());
    EXPECT_FALSE(Settings().GridSnap());
}

// The same two option objects are read before and after the settings change behind their backs; an
// option that kept a copy of its value would still answer false.
TEST_F(WorkbenchCallbacks, OptionsReadTheHostsStateEachTime) {
    const auto callbacks = HevKrMakeRef<OrvaneCallBacksRhino>();
    HevKrUiBoolOption* tangent = OptionNamed(*callbacks, "Tangent");
    HevKrUiBoolOption* grid = OptionNamed(*callbacks, "Grid");
    SetMode(0);
    Settings().EnableGridSnap(false);
    EXPECT_FALSE(tangent->GetValue());
    EXPECT_FALSE(grid->GetValue());
    // The user changes the snaps in the host.
    Settings().SetOsnapMode(0x200000, true);
    Settings().EnableGridSnap(true);
    EXPECT_TRUE(tangent->GetValue());
    EXPECT_TRUE(grid->GetValue());
}

// The modes cover no bit, the Point and Midpoint bits together, and all bits, so a grid option
// that set or cleared an object snap would be seen in at least one of them.
TEST_F(WorkbenchCallbacks, GridSwitchesGridSnapAndNoObjectSnapBit) {
    const auto callbacks = HevKrMakeRef<OrvaneCallBacksRhino>();
    HevKrUiBoolOption* grid = OptionNamed(*callbacks, "Grid");
    for (const std::uint32_t mode : {0x0u, 0x8000800u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(mode);
        SetMode(mode);
        // Object snapping is on and the grid off, opposite states, so a mix-up of the two switches
        // cannot pass.
        Settings().EnableOsnaps(true);
        Settings().EnableGridSnap(false);
        grid->SetValue(true);
        EXPECT_TRUE(Settings().GridSnap());
        EXPECT_TRUE(grid->GetValue());
        EXPECT_EQ(Settings().OsnapMode(), mode);
        EXPECT_TRUE(Settings().ObjectSnap());
        grid->SetValue(false);
        EXPECT_FALSE(Settings().GridSnap());
        EXPECT_FALSE(grid->GetValue());
        EXPECT_EQ(Settings().OsnapMode(), mode);
    }
}

// Marks every text with its context, so the test sees which context asked.
class ContextMarkingTranslator : public HevKrTranslator {
public:
    // Replaces the text by context and source joined with a colon, for instance
    // "OrvaneCallBacksRhino:End"; the last two arguments play no part.
    void Translate(HevKrString& out, const char* context, const char* source, const char*, int) override {
        out = HevKrString((std::string(context) + ":" + source).c_str());
    }
};

TEST_F(WorkbenchCallbacks, CaptionsAreTranslatedInTheirContext) {
    ContextMarkingTranslator translator;
    // The translator is set only while the callback object is built. The captions are read after
    // it has been taken away, so they must have been translated during construction. Resetting it
    // before the first assertion also keeps an early return from leaving a pointer to this local
    // object behind.
    SetTranslator(&translator);
    const auto callbacks = HevKrMakeRef<OrvaneCallBacksRhino>();
    SetTranslator(nullptr);
    ASSERT_EQ(callbacks->m_snapOptions.size(), kSnapTable.size());
    for (size_t i = 0; i < kSnapTable.size(); ++i) {
        EXPECT_EQ(callbacks->m_snapOptions[i]->Caption(), std::string("OrvaneCallBacksRhino:") + kSnapTable[i].caption);
    }
}

TEST_F(WorkbenchCallbacks, CarriesTheCategoriesAndTheVersion) {
    const auto callbacks = HevKrMakeRef<OrvaneCallBacksRhino>();
    // A second list, built independently, serves as the expected value, so the test needs no copy
    // of the category contents.
    const auto fresh = HevKrMakeRef<ZorCreateCmdCatList>();
    // Commands, other commands, surfaces, curves, analyses, tools.
    ASSERT_EQ(callbacks->m_categories.size(), 6u);
    // Equal sizes are required before the loop uses one index for both lists.
    ASSERT_EQ(callbacks->m_categories.size(), fresh->Categories().size());
    for (size_t c = 0; c < fresh->Categories().size(); ++c) {
        const auto& got = callbacks->m_categories[c];
        const auto& want = fresh->Categories()[c];
        EXPECT_EQ(got.category, want.category);
        EXPECT_EQ(got.displayName, want.displayName);
        ASSERT_EQ(got.items.size(), want.items.size());
        for (size_t i = 0; i < want.items.size(); ++i) {
            EXPECT_EQ(got.items[i].path, want.items[i].path);
            // Compares addresses, not contents: both lists must refer to the same command object.
            EXPECT_EQ(got.items[i].first.command.Get(), want.items[i].first.command.Get());
        }
    }
    EXPECT_EQ(std::u16string(callbacks->VersionInfo().m_version), u"1.3.4.1");
    // The build day: the commit time of the revision built.
    EXPECT_EQ(callbacks->VersionInfo().m_buildTime, RynVersionInfo::RynBuildTime());
}

TEST_F(WorkbenchCallbacks, TheQtSideCanTakeAnOptionOver) {
    // Through the interface, as the workbench owns it.
    std::unique_ptr<OrvaneCallBackInterface> callbacks = std::make_unique<OrvaneCallBacksRhino>();
    // Moving out empties the slot but keeps the vector's length, so the other options keep their
    // indices.
    std::unique_ptr<HevKrUiBoolOption> taken = std::move(callbacks->m_snapOptions[3]);
    EXPECT_EQ(callbacks->m_snapOptions[3], nullptr);
    // Destroys the object through the interface pointer while the option lives on in the local
    // variable.
    callbacks.reset();
    SetMode(0);
    taken->SetValue(true);  // the option outlives the callback object
    EXPECT_EQ(Settings().OsnapMode(), 0x800u);
}

// A command that counts its runs, behind a Ctrl shortcut.
class OrvaneCountingCommand : public HevKrUiCommand {
    HEVKR_DECLARE_CLASS(OrvaneCountingCommand, HevKrUiCommand)
    OrvaneCountingCommand() = default;
    ~OrvaneCountingCommand() override = default;
    bool DoExecute() override {
        ++runs;
        return true;
    }
    // Raised once per DoExecute, which lets the test tell a key press that ran the command from
    // one that was only reported as handled.
    int runs = 0;
};

TEST_F(WorkbenchCallbacks, ShortcutsWorkOnlyWhileTheWindowIsActive) {
    const std::string path = "test/workbenchCallbackShortcut";
    auto& registry = HevKrUiCommandList::GetInstance();
    // The registry is shared by the whole process, so an entry left under this path is removed
    // before the test adds its own.
    registry.RemoveCommand(path);
    const auto command = HevKrMakeRef<OrvaneCountingCommand>();
    registry.AddCommand(path, command);
    const HevKrRefPtr<HevKrParUIValue> ctrl =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"KeyboardCommandsModifierCtrl"));
    // The fixture restores only snap settings; this copy is what the test writes back at its end.
    const std::vector<std::string> savedCtrl = ctrl->GetStdStrings();
    std::vector<std::string> table = savedCtrl;
    // Guards the write to index 12 below, which needs a table at least that long.
    ASSERT_EQ(table.size(), 57u);
    // Must equal the last argument of the key event in press(), since that number selects the
    // table entry: entry 12 holds the path, and the path leads to the command in the registry.
    const int kQ = 12;
    table[kQ] = path;
    ctrl->SetStdStrings(table);
    // Builds a fresh event for each press and returns whether a handler took it.
    auto press = [] {
        HevKrKeyboardSysKeyEvent event(0, false, false, true, 12);
        return HevKrKeyboardEventHandler::Instance()->Dispatch(event);
    };

    auto handler = HevKrMakeRef<HevKrShortcutHandler>();
    OrvaneWindowCallback listener(handler.Get());
    // The handler and its listener exist, but no activation has come yet, so the press is not
    // taken.
    EXPECT_FALSE(press());
    listener.WindowActive(true);
    EXPECT_TRUE(press());
    EXPECT_EQ(command->runs, 1);
    listener.WindowActive(false);  // another window became active
    EXPECT_FALSE(press());
    listener.WindowActive(true);
    EXPECT_TRUE(press());
    EXPECT_EQ(command->runs, 2);

    // Once the handler is gone, activation changes nothing.
    handler = nullptr;
    listener.WindowActive(false);
    listener.WindowActive(true);
    EXPECT_FALSE(press());
    EXPECT_EQ(command->runs, 2);

    // Puts back the shared shortcut table first and then takes the command out of the registry, so
    // later tests meet neither.
    ctrl->SetStdStrings(savedCtrl);
    registry.RemoveCommand(path);
}

}  // namespace
