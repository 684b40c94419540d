// The host command classes: their paths, icons and toggles, the tool bodies
// through the starter's launcher, the "not available yet" answer of bodies
// not offered, and display names translated once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrTranslator.h"
#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorHostCommands.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorToolCommandStart.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "host/plugin/ZorCommandNameStrategy.h"
#include "PlugInTestSupport.h"

namespace {

// Registers the plug-in's commands, opens a new document and clears the printed texts and the
// launcher before each test. The tests then run commands by their host name and judge them by the
// returned result and the text printed to the host. Launcher and dialog factory outlive a single
// test, so they are set back at both ends or at the end. Display names are cached once per
// process, which is why the translation tests stand outside this fixture and run in child
// processes.
class HostCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("ORVANE_LIGHT");
        // Comes before the registration because command ids are derived from the plug-in's id and
        // the command's English name.
        SetPlugInUuid(kZorPlugInGuid);
        RegisterCommands();
        zh::App::NewDocument();
        zh::App::ClearPrintedTexts();
        SetToolCommandLauncher(nullptr);
    }
    void TearDown() override {
        // A launcher set by a test may capture that test's locals by reference, so it must not
        // stay installed for a later command.
        SetToolCommandLauncher(nullptr);
        SetCommandDialogFactory(nullptr);
    }

    static ZorBaseCommand* Find(const char16_t* hostName) {
        // Gives null both for a name the host does not know and for a command that is not a
        // ZorBaseCommand.
        return dynamic_cast<ZorBaseCommand*>(RhinoApp().CommandManager().FindCommand(hostName));
    }
    static bool Printed(const std::u16string& text) {
        for (const std::u16string& printed : zh::App::PrintedTexts()) {
            // The whole text has to match, the closing line break included.
            if (printed == text) {
                return true;
            }
        }
        return false;
    }
};

// A stand-in factory pointer: the bodies only pass it on.
std::shared_ptr<HevKrUiDlgFactory> FakeFactory(const std::shared_ptr<int>& owner) {
    // The aliasing constructor shares ownership of the int but hands out its address as a factory
    // pointer. The int is still deleted as an int when the last owner goes. The pointer may be
    // compared, never dereferenced.
    return std::shared_ptr<HevKrUiDlgFactory>(owner, reinterpret_cast<HevKrUiDlgFactory*>(owner.get()));
}

// Puts its prefix before the source text and ignores the other arguments, so a translated name
// tells which translator made it.
class PrefixTranslator : public HevKrTranslator {
public:
    explicit PrefixTranslator(const char* prefix) : m_prefix(prefix) {}
    void Translate(HevKrString& out, const char*, const char* source, const char*, int) override {
        out = HevKrString(m_prefix) + source;
    }

private:
    // Only the pointer is kept, so the text must outlive the translator; the string literals
    // passed in these tests do.
    const char* m_prefix;
};

}  // namespace

TEST_F(HostCommands, ToolWithoutItsCommandObjectAnswersFailureWithAMessage) {
    // SetUp left no launcher, so the body has nothing to start the tool with and the command
    // fails.
    EXPECT_EQ(zh::RunCommandByName(u"ZorFillet"), CRhinoCommand::failure);
    EXPECT_TRUE(Printed(u"Fillet: not available yet\n"));
}

TEST_F(HostCommands, BodiesNotOfferedAnswerFailureWithAMessage) {
    for (const char16_t* name : {u"ZorRuler"}) {
        // Cleared for each name, so that the count of one below belongs to this command alone.
        zh::App::ClearPrintedTexts();
        EXPECT_EQ(zh::RunCommandByName(name), CRhinoCommand::failure);
        ASSERT_EQ(zh::App::PrintedTexts().size(), 1u);
        // Adding 3 skips "Zor": for "ZorRuler" the expected text is "Ruler: not available yet" and
        // a line break.
        EXPECT_EQ(zh::App::PrintedTexts()[0], std::u16string(name + 3) + u": not available yet\n");
    }
}

TEST_F(HostCommands, ToolBodyHandsItsNameLabelAndFactoryToTheLauncher) {
    std::vector<std::u16string> started;
    std::vector<HevKrUiDlgFactory*> factories;
    std::vector<std::u16string> labels;
    // Records what each body passes on. Raw factory pointers are enough for the comparison,
    // because first and second stay alive to the end of the test.
    SetToolCommandLauncher([&](const std::u16string& name, const HevKrWString& label,
                               const std::shared_ptr<HevKrUiDlgFactory>& factory) {
        started.push_back(name);
        labels.push_back(label.ToStdWString());
        factories.push_back(factory.get());
        // True counts as started: the command then succeeds and prints nothing.
        return true;
    });
    // The values do not matter; the two ints only supply two different addresses.
    const auto first = std::make_shared<int>(1);
    const auto second = std::make_shared<int>(2);
    SetCommandDialogFactory(FakeFactory(first));
    EXPECT_EQ(zh::RunCommandByName(u"ZorFillet"), CRhinoCommand::success);
    // A display name other than the English name still starts the English one.
    EXPECT_EQ(zh::RunCommandByName(u"ZorFill"), CRhinoCommand::success);
    // Replacing the factory reaches only bodies that run afterwards.
    SetCommandDialogFactory(FakeFactory(second));
    EXPECT_EQ(zh::RunCommandByName(u"ZorUntrim"), CRhinoCommand::success);
    // The three lists are filled in step, one entry per command run: Fillet and Fill with the
    // first factory, Untrim with the second.
    EXPECT_EQ(started, (std::vector<std::u16string>{u"Fillet", u"Fill", u"Untrim"}));
    EXPECT_EQ(factories, (std::vector<HevKrUiDlgFactory*>{reinterpret_cast<HevKrUiDlgFactory*>(first.get()),
                                                           reinterpret_cast<HevKrUiDlgFactory*>(first.get()),
                                                           reinterpret_cast<HevKrUiDlgFactory*>(second.get())}));
    // Without message files the label is the key itself.
    EXPECT_EQ(labels[0], u"Command");
    EXPECT_TRUE(zh::App::PrintedTexts().empty());
}

TEST_F(HostCommands, LauncherThatDoesNotKnowTheToolGivesTheMessage) {
    // Knows Fillet alone. A launcher that answers false leads to the same failure and message as
    // having none.
    SetToolCommandLauncher([](const std::u16string& name, const HevKrWString&,
                              const std::shared_ptr<HevKrUiDlgFactory>&) { return name == u"Fillet"; });
    EXPECT_EQ(zh::RunCommandByName(u"ZorFillet"), CRhinoCommand::success);
    EXPECT_EQ(zh::RunCommandByName(u"ZorBlend"), CRhinoCommand::failure);
    EXPECT_TRUE(Printed(u"Blend: not available yet\n"));
    EXPECT_FALSE(Printed(u"Fillet: not available yet\n"));
}

TEST_F(HostCommands, PathsFollowTheCategories) {
    const struct {
        const char16_t* hostName;
        const char* path;
    } cases[] = {
        {u"ZorFillet", "zorCmd/surfaces/Fillet"},       {u"ZorDockbar", "zorCmd/other/Dockbar"},
        {u"ZorVisSymmetry", "zorCmd/other/VisSymmetry"}, {u"ZorFeatureManager", "zorCmd/tools/FeatureManager"},
        {u"ZorBlendCrv", "zorCmd/curves/BlendCrv"},      {u"ZorHighlights", "zorCmd/analyses/Highlights"},
        {u"ZorLineCreation", "zorCmd/tools/LineCreation"}, {u"ZorOrvane", "zorCmd/other/Orvane"},
        {u"ZorImportEDF", "zorCmd/other/ImportEDF"},     {u"ZorUpdate", "zorCmd/other/Update"},
    };
    for (const auto& c : cases) {
        // Stops at a missing command, as the next line dereferences it.
        const ZorBaseCommand* command = Find(c.hostName);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->CategoryPath(), c.path);
    }
    // Categories 0 and 1 share the word but stay apart by code.
    EXPECT_EQ(Find(u"ZorVisSymmetry")->CommandCategory(), 0);
    EXPECT_EQ(Find(u"ZorDockbar")->CommandCategory(), 1);
}

TEST_F(HostCommands, OnlyFourCommandsHaveIconsAndOnlyHighlightsToggles) {
    const struct {
        const char16_t* hostName;
        const char* icon;
    } icons[] = {
        {u"ZorViewScale", ":/icons/general/Compress_Stretch_view.svg"},
        {u"ZorViewUnScale", ":/icons/general/undo_compress_stretch_view.svg"},
        {u"ZorDockbar", ":/icons/ui/dockbar.svg"},
        {u"ZorUndoRedoToggle", ":/icons/general/undo_redo.svg"},
    };
    // Counted over every registered command of the plug-in, so an icon or toggle added to a
    // command not listed above fails the test too.
    int withIcon = 0;
    int toggles = 0;
    for (CRhinoCommand* command : zh::CommandList()) {
        const auto* own = dynamic_cast<ZorBaseCommand*>(command);
        if (own == nullptr) {
            continue;
        }
        // The comparison adds 1 for a command with an icon and 0 for one without.
        withIcon += own->IconPath() != nullptr;
        if (own->IsToggle()) {
            ++toggles;
            EXPECT_EQ(own->EnglishName(), u"Highlights");
        }
    }
    EXPECT_EQ(withIcon, 4);
    EXPECT_EQ(toggles, 1);
    for (const auto& c : icons) {
        ASSERT_NE(Find(c.hostName), nullptr);
        EXPECT_STREQ(Find(c.hostName)->IconPath(), c.icon);
    }
}

namespace {
// In a fresh child: the cached display names are once per process.
[[noreturn]] void TranslatedOnceChild() {
    ::unsetenv("ORVANE_LIGHT");
    SetPlugInUuid(kZorPlugInGuid);
    RegisterCommands();
    // Static storage keeps both translators valid while their addresses are installed.
    static PrefixTranslator first("first:");
    static PrefixTranslator second("second:");
    std::string report;
    // Installed only after the registration: the expected "first:" prefix shows that registering
    // has not already fixed the display name.
    SetTranslator(&first);
    const auto* fill = dynamic_cast<ZorBaseCommand*>(RhinoApp().CommandManager().FindCommand(u"ZorFill"));
    const auto* untrim = dynamic_cast<ZorBaseCommand*>(RhinoApp().CommandManager().FindCommand(u"ZorUntrim"));
    if (fill == nullptr || untrim == nullptr || fill->TranslatedName() != u"first:Surface from Curves") {
        report += "first translation\n";
    } else {
        // Fill has been asked for its name under the first translator and must keep it; Untrim is
        // asked for the first time only now and so gets the second prefix. The cache is therefore
        // held per class, not shared.
        SetTranslator(&second);
        if (fill->TranslatedName() != u"first:Surface from Curves") {
            report += "translation changed after first use\n";
        }
        // Another class translates at its own first use.
        if (untrim->TranslatedName() != u"second:Unface") {
            report += "second class\n";
        }
    }
    // Takes the translator out again before the child finishes.
    SetTranslator(nullptr);
    // The checks collect text instead of using test assertions, since the parent judges this child
    // by its exit code, which has to be 0.
    PlugInTest::FinishChild(report);
}
}  // namespace

TEST(HostCommandNames, DisplayNameIsTranslatedOnceAtFirstUse) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(TranslatedOnceChild(), ::testing::ExitedWithCode(0), "");
}

namespace {
// Here the translator is set before RegisterCommands, the reverse of the child above, because the
// host's local name is formed during registration.
[[noreturn]] void TranslatedRegistrationChild() {
    static PrefixTranslator german("de:");
    SetTranslator(&german);
    ::unsetenv("ORVANE_LIGHT");
    SetPlugInUuid(kZorPlugInGuid);
    RegisterCommands();
    std::string report;
    const CRhinoCommand* fillet = RhinoApp().CommandManager().FindCommand(u"ZorFillet");
    // The local name is "Zor" followed by the translated name: "Fillet" becomes "de:Fillet" and
    // then "Zorde:Fillet". The English name stays "ZorFillet".
    if (fillet == nullptr || std::u16string(fillet->LocalCommandName()) != u"Zorde:Fillet" ||
        std::u16string(fillet->EnglishCommandName()) != u"ZorFillet") {
        report += "names of ZorFillet\n";
    }
    // The id does not depend on the language.
    if (fillet == nullptr || !(fillet->CommandUUID() == ZorNameBasedUuid(ON_UuidFromString(kZorPlugInGuid), u"Fillet"))) {
        report += "id of ZorFillet\n";
    }
    // The host has to find the same command object under its local name as under the English one.
    if (RhinoApp().CommandManager().FindCommand(u"Zorde:Fillet") != fillet) {
        report += "local name not found\n";
    }
    PlugInTest::FinishChild(report);
}
}  // namespace

TEST(HostCommandNames, LocalNameIsZorAndTheTranslationOfTheEnglishName) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(TranslatedRegistrationChild(), ::testing::ExitedWithCode(0), "");
}
