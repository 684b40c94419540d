// The host command base: host names and id through the strategy, the
// plug-in's own command list, category paths and the linking of pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "host/plugin/ZorBaseCommand.h"
#include "host/plugin/ZorCommandNameStrategy.h"
#include "host/plugin/ZorPlugIn.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "PlugInTestSupport.h"

namespace {

// Exercises the plug-in's command base through a minimal concrete command that counts its runs.
// Constructing one gives it its host names and id through the installed strategy, registers it
// with the host and appends it to the plug-in's own list. Linking and destroying then change that
// list and the partner pointers. The strategy and the list are shared by the tests, so the fixture
// installs both the plug-in id and a standard strategy before a test builds its first command.
class TestCommand : public ZorBaseCommand {
public:
    TestCommand(std::u16string name, int category, std::u16string translated = u"")
        : ZorBaseCommand(name, translated.empty() ? name : translated), m_category(category) {}
    int CommandCategory() const override { return m_category; }
    // The host's local name does not come from here: the naming test expects "ZorVerrundung", the
    // constructor's second argument, although this returns the English name.
    std::u16string TranslatedName() const override { return EnglishName(); }
    result ExecuteCommand(const CRhinoCommandContext&) override {
        ++runs;
        // An uncommon result on purpose: a caller that gets it back knows the value came from this
        // body.
        return nothing;
    }
    int runs = 0;

private:
    int m_category;
};

// Compares addresses, so another command of the same name does not count as a match.
bool InOwnList(const ZorBaseCommand* command) {
    const auto& list = ZorCommandList();
    return std::find(list.begin(), list.end(), command) != list.end();
}

class BaseCommand : public ::testing::Test {
protected:
    void SetUp() override {
        SetPlugInUuid(kZorPlugInGuid);
        // Replaces whatever an earlier test left installed, such as the marking strategy below.
        SetCommandNameStrategy(new ZorBaseCommandNameStrategy());
    }
};

// A strategy with fixed answers, to see which name goes where.
class MarkingStrategy : public ZorCommandNameStrategy {
public:
    std::u16string CommandName(const std::u16string& name) override { return u"<" + name + u">"; }
    // Data1 carries the length of the name handed in, so a test can tell which string reached the
    // strategy.
    ON_UUID CommandUuid(const std::u16string& name) override {
        ON_UUID id;
        id.Data1 = static_cast<std::uint32_t>(name.size());
        return id;
    }
};

}  // namespace

TEST_F(BaseCommand, NamesTheHostCommandThroughTheStrategy) {
    TestCommand command(u"BaseFillet", 3, u"Verrundung");
    EXPECT_EQ(std::u16string(command.EnglishCommandName()), u"ZorBaseFillet");
    EXPECT_EQ(std::u16string(command.LocalCommandName()), u"ZorVerrundung");
    // The id comes from the English name alone.
    EXPECT_EQ(PlugInTest::UuidText(command.CommandUUID()),
              PlugInTest::UuidText(ZorNameBasedUuid(GetPlugInUuid(), u"BaseFillet")));
    // The host finds it by either name.
    EXPECT_EQ(RhinoApp().CommandManager().FindCommand(u"ZorBaseFillet"), &command);
    EXPECT_EQ(RhinoApp().CommandManager().FindCommand(u"ZorVerrundung"), &command);
}

// Names are settled when a command is constructed; a command that already exists keeps what the
// former strategy gave it.
TEST_F(BaseCommand, ReplacingTheStrategyRenamesOnlyLaterCommands) {
    TestCommand before(u"BaseBefore", 2);
    SetCommandNameStrategy(new MarkingStrategy());
    TestCommand after(u"BaseAfter", 2);
    EXPECT_EQ(std::u16string(before.EnglishCommandName()), u"ZorBaseBefore");
    EXPECT_EQ(std::u16string(after.EnglishCommandName()), u"<BaseAfter>");
    // "BaseAfter" has nine letters, so the id was made from the bare name and not from the marked
    // "<BaseAfter>", which has eleven.
    EXPECT_EQ(after.CommandUUID().Data1, 9u);
    // Installing the held strategy again keeps it.
    SetCommandNameStrategy(GetCommandNameStrategy());
    ASSERT_NE(GetCommandNameStrategy(), nullptr);
    // Calling through the pointer shows that the marking strategy is still the one in place and
    // still answers.
    EXPECT_EQ(GetCommandNameStrategy()->CommandName(u"x"), u"<x>");
}

TEST_F(BaseCommand, CategoryPathsAndWords) {
    // Categories 0 and 1 share the word "other". Outside 0 to 5 the word is missing but both
    // slashes stay, hence the double slash.
    const struct {
        int category;
        const char* path;
    } cases[] = {
        {0, "zorCmd/other/PathCase"},   {1, "zorCmd/other/PathCase"},  {2, "zorCmd/tools/PathCase"},
        {3, "zorCmd/surfaces/PathCase"}, {4, "zorCmd/curves/PathCase"}, {5, "zorCmd/analyses/PathCase"},
        {6, "zorCmd//PathCase"},          {-1, "zorCmd//PathCase"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        TestCommand command(u"PathCase", c.category);
        EXPECT_EQ(command.CategoryPath(), c.path);
        // Starts at a value no word has, so the zero expected for an unknown category must have
        // been written by the call.
        std::size_t length = 99;
        const char* word = CommandCategoryWord(c.category, &length);
        if (c.category < 0 || c.category > 5) {
            EXPECT_EQ(word, nullptr);
            EXPECT_EQ(length, 0u);
        } else {
            ASSERT_NE(word, nullptr);
            // "zorCmd/" is seven characters long. For category 2 the length is 5, so substr(7, 6)
            // gives "tools/"; including the slash proves that the length ends exactly at the word.
            EXPECT_EQ(std::string(word, length) + "/", std::string(c.path).substr(7, length + 1));
        }
    }
}

TEST_F(BaseCommand, PlainNameKeepsTheLowBytesOfEachUnit) {
    // U+0141 and U+20AC are outside Latin-1: only their low bytes stay.
    TestCommand command(u"A\u0141\u20ACz", 2);
    // U+0141 leaves 0x41, which is again "A", and U+20AC leaves 0xAC, so two different names can
    // share one plain name.
    EXPECT_EQ(command.PlainEnglishName(), std::string("A\x41\xAC" "z"));
    EXPECT_EQ(command.CategoryPath(), std::string("zorCmd/tools/A\x41\xAC" "z"));
}

TEST_F(BaseCommand, OwnListKeepsConstructionOrderAndDropsDestroyedCommands) {
    // Other commands may already be listed, so positions are counted from this size.
    const std::size_t before = ZorCommandList().size();
    auto a = std::make_unique<TestCommand>(u"OrderA", 2);
    auto b = std::make_unique<TestCommand>(u"OrderB", 2);
    auto c = std::make_unique<TestCommand>(u"OrderC", 2);
    ASSERT_EQ(ZorCommandList().size(), before + 3);
    EXPECT_EQ(ZorCommandList()[before], a.get());
    EXPECT_EQ(ZorCommandList()[before + 2], c.get());
    b.reset();
    ASSERT_EQ(ZorCommandList().size(), before + 2);
    EXPECT_EQ(ZorCommandList()[before], a.get());
    // The third command moves up one place, from before + 2 to before + 1.
    EXPECT_EQ(ZorCommandList()[before + 1], c.get());
}

TEST_F(BaseCommand, LinkedPartnerLeavesTheOwnListButStaysWithTheHost) {
    TestCommand first(u"LinkFirst", 3);
    TestCommand second(u"LinkSecond", 3);
    TestCommand third(u"LinkThird", 3);
    const std::string secondId = PlugInTest::UuidText(second.CommandUUID());
    // Linking is called on one side but sets both pointers; only the argument leaves the list, and
    // the caller keeps its place.
    first.LinkCommand(&second);
    EXPECT_EQ(first.GetPartner(), &second);
    EXPECT_EQ(second.GetPartner(), &first);
    EXPECT_TRUE(InOwnList(&first));
    EXPECT_FALSE(InOwnList(&second));
    EXPECT_TRUE(InOwnList(&third));
    // Name and id unchanged, and the host still runs it.
    EXPECT_EQ(std::u16string(second.EnglishCommandName()), u"ZorLinkSecond");
    EXPECT_EQ(PlugInTest::UuidText(second.CommandUUID()), secondId);
    EXPECT_EQ(RhinoApp().CommandManager().FindCommand(u"ZorLinkSecond"), &second);
    EXPECT_EQ(zh::RunCommandByName(u"ZorLinkSecond"), CRhinoCommand::nothing);
    EXPECT_EQ(second.runs, 1);
}

TEST_F(BaseCommand, DestroyingALinkedPartnerLeavesTheListAndClearsTheLink) {
    TestCommand first(u"DropFirst", 4);
    auto second = std::make_unique<TestCommand>(u"DropSecond", 4);
    first.LinkCommand(second.get());
    // The second command has already left the list by linking, so its destruction must not take
    // out another entry.
    const std::vector<ZorBaseCommand*> listBefore = ZorCommandList();
    second.reset();
    EXPECT_EQ(ZorCommandList(), listBefore);
    // The survivor no longer points at the destroyed command.
    EXPECT_EQ(first.GetPartner(), nullptr);
}

TEST_F(BaseCommand, DestroyingTheFirstOfAPairClearsThePartnersLink) {
    auto first = std::make_unique<TestCommand>(u"GoneFirst", 4);
    TestCommand second(u"GoneSecond", 4);
    first->LinkCommand(&second);
    first.reset();
    EXPECT_EQ(second.GetPartner(), nullptr);
    // Losing its partner does not put the second command back into the list.
    EXPECT_FALSE(InOwnList(&second));
}

TEST_F(BaseCommand, RunCommandForwardsToTheBody) {
    TestCommand command(u"RunForward", 1);
    EXPECT_EQ(zh::RunCommandByName(u"ZorRunForward"), CRhinoCommand::nothing);
    EXPECT_EQ(command.runs, 1);
}

TEST_F(BaseCommand, BaseDefaults) {
    TestCommand command(u"Defaults", 1);
    EXPECT_EQ(command.IconPath(), nullptr);
    EXPECT_FALSE(command.IsToggle());
    command.Toggle();
    // The base Toggle does not run the command's body.
    EXPECT_EQ(command.runs, 0);
}
