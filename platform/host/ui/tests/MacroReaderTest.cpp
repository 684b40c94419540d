// The macro reader: every item of the grammar, and bad macros, each of which
// gives a message naming its line and never a crash or a hang.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneTesting.h"

namespace {

using zh::InputItem;
using zh::InputKind;
using zh::ParseMacro;

// One text holds an example of every kind checked here, in mixed case. To add an item, append its
// line at the end, or the indexes and line numbers below shift.
TEST(MacroReader, EveryItemOfTheGrammar)
{
    const std::string text =
        "# a comment\n"
        "  !_Open \"a b.zh3dm\"\n"
        "_SetDisplayMode _Viewport=_Active _Mode=Shaded\n"
        "pick Box\n"
        "pick \"Front plate\" face 2 at 1.5,-2,3e2\n"
        "pick 6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a01 vertex 0\n"
        "point 1, 2 ,3\n"
        "option Mode=High\n"
        "number -0.25\n"
        "string \"say \\\"hi\\\" \\\\ there\"\n"
        "ENTER\n"
        "!\n"
        "key F\n"
        "key 112\n"
        "mouse dbl middle 10 -20 +shift +alt\n"
        "dialog apply\n"
        "set Radius = 5.25\n"
        "set Name=\"two words\"\n"
        "idle\n"
        "Screenshot stripes-50_b\n"
        "menu 65535\n"
        "BOX Surface3\n";
    // The second argument is the name put before each message, as in "t:2: " further down. It does
    // not have to be a real file.
    const zh::MacroParseResult r = ParseMacro(text, "t");
    // front() is evaluated only when the check fails, and then the list is not empty, so a passing
    // run never touches an empty vector.
    EXPECT_TRUE(r.messages.empty()) << r.messages.front();
    // 22 lines give 21 items, since the comment makes none. This is an ASSERT because the indexes
    // below would run past the end of a shorter list.
    ASSERT_EQ(r.items.size(), 21u);
    const auto& it = r.items;
    EXPECT_EQ(it[0].kind, InputKind::Script);
    EXPECT_EQ(it[0].text, "!_Open \"a b.zh3dm\"");
    EXPECT_EQ(it[0].line, 2);
    EXPECT_EQ(it[1].kind, InputKind::Script);
    EXPECT_EQ(it[2].kind, InputKind::Pick);
    EXPECT_EQ(it[2].object, "Box");
    EXPECT_EQ(it[2].component, zh::PickComponent::None);
    EXPECT_FALSE(it[2].hasAt);
    EXPECT_EQ(it[3].object, "Front plate");
    EXPECT_EQ(it[3].component, zh::PickComponent::Face);
    EXPECT_EQ(it[3].componentIndex, 2);
    ASSERT_TRUE(it[3].hasAt);
    // The exponent form is read in coordinates too: 3e2 is 300.
    EXPECT_EQ(it[3].at[2], 300.0);
    // An object can also be given by a bare id, and 0 is a valid component index.
    EXPECT_EQ(it[4].component, zh::PickComponent::Vertex);
    EXPECT_EQ(it[5].kind, InputKind::Point);
    EXPECT_EQ(it[5].point[1], 2.0);
    EXPECT_EQ(it[6].kind, InputKind::Option);
    EXPECT_EQ(it[6].name, "Mode");
    EXPECT_EQ(it[6].value, "High");
    EXPECT_EQ(it[7].number, -0.25);
    EXPECT_EQ(it[8].text, "say \"hi\" \\ there");
    EXPECT_EQ(it[9].kind, InputKind::Enter);
    EXPECT_EQ(it[10].kind, InputKind::Cancel);
    // A "!" alone on its line is a cancel, while "!_Open" above stays a script line with the mark
    // kept in its text.
    EXPECT_EQ(it[11].key, 'F');
    // A letter gives its character code, and a longer number such as 112 is taken as the code
    // itself.
    EXPECT_EQ(it[12].key, 112);
    EXPECT_EQ(it[13].mouseAction, zh::MouseAction::DoubleClick);
    EXPECT_EQ(it[13].mouseButton, zh::MouseButton::Middle);
    EXPECT_EQ(it[13].y, -20);
    EXPECT_TRUE(it[13].shift && it[13].alt && !it[13].ctrl);
    // Button names are matched without regard to case and stored in one spelling, so "apply"
    // becomes "Apply". Names the reader cannot know, such as the box parameter below, keep theirs.
    EXPECT_EQ(it[14].name, "Apply");
    EXPECT_EQ(it[15].name, "Radius");
    // Blanks around the equals sign are dropped, and the value stays text even when it looks like
    // a number.
    EXPECT_EQ(it[15].value, "5.25");
    EXPECT_EQ(it[16].value, "two words");
    EXPECT_EQ(it[17].kind, InputKind::Idle);
    EXPECT_EQ(it[17].line, 19);
    EXPECT_EQ(it[18].kind, InputKind::Screenshot);
    EXPECT_EQ(it[18].name, "stripes-50_b");
    EXPECT_EQ(it[19].kind, InputKind::Menu);
    EXPECT_EQ(it[19].menuId, 65535u);
    EXPECT_EQ(it[20].kind, InputKind::Box);
    EXPECT_EQ(it[20].name, "Surface3") << "the parameter's name keeps its case";
    EXPECT_EQ(it[20].line, 22);
}

TEST(MacroReader, WrittenItemsReadBackTheSame)
{
    // Chosen for what a writer loses easily: escaped quotes, an empty string, a very small number,
    // and 0.30000000000000004, which needs all 17 significant digits to differ from 0.3.
    const std::string text =
        "pick \"A \\\"quoted\\\" name\" edge 4 at 0.1,1e-300,-7\npoint 0.30000000000000004,2,3\n"
        "option Both\nnumber 6.02e23\nstring \"\"\nkey 9\nkey 07\nmouse up right 1 2 +ctrl\ndialog Close\nset P=\"x y\"\n"
        "screenshot fillet\nmenu 0\nbox HoldCurve1\nscreenshot whole screen\naction document/undo\n"
        "action \"my tools/a \\\"b\\\"\"\n";
    const zh::MacroParseResult first = ParseMacro(text, "t");
    ASSERT_TRUE(first.messages.empty());
    std::string written;
    // The writer returns a line without its end, so the line end is added here. Without it all
    // items would run together into one line.
    for (const InputItem& item : first.items) written += zh::WriteMacroItem(item) + "\n";
    const zh::MacroParseResult second = ParseMacro(written, "t");
    ASSERT_TRUE(second.messages.empty()) << second.messages.front();
    ASSERT_EQ(second.items.size(), first.items.size());
    for (size_t i = 0; i < first.items.size(); ++i) {
        // Items are compared by their written form. This alone misses a loss in the first writing:
        // if 0.30000000000000004 were written as 0.3, both sides would say 0.3. The two exact
        // checks after the loop compare with the source numbers for that reason.
        EXPECT_EQ(zh::WriteMacroItem(second.items[i]), zh::WriteMacroItem(first.items[i]));
    }
    EXPECT_EQ(second.items[1].point[0], 0.30000000000000004);
    EXPECT_EQ(second.items[0].at[1], 1e-300);
}

TEST(MacroReader, BadLinesGiveAMessageWithTheirLine)
{
    // The line has no line end, as the loop adds it. The reason is a part of the expected message,
    // not the whole of it.
    struct Case {
        const char* line;
        const char* reason;
    };
    // Each row must break the grammar in a way that gives exactly one message. Several sit just
    // past a limit: 1e999 overflows a double, and 99999999999 does not fit a 32-bit index.
    const Case cases[] = {
        {"frobnicate 3", "unknown keyword"},
        {"number 1,5", "not a number"},
        {"number abc", "not a number"},
        {"number 1e999", "not a number"},
        {"number nan", "not a number"},
        {"point 1,2", "expected x,y,z"},
        {"point 1,2,3,4", "expected x,y,z"},
        {"string \"open", "unterminated string"},
        {"string bare", "double quotes"},
        {"pick", "no object"},
        {"pick Box face", "needs an index"},
        {"pick Box face -1", "needs an index"},
        {"pick Box edge 99999999999", "needs an index"},
        {"pick Box at 1,2", "needs a point"},
        {"pick Box behind", "unexpected"},
        {"option", "expected 1 argument"},
        {"option Mode=", "expected <name>"},
        {"key 255", "virtual-key"},
        {"key ab", "virtual-key"},
        {"mouse press left 1 2", "unknown action"},
        {"mouse down left 1.5 2", "whole numbers"},
        {"mouse down left 1 2 +meta", "unknown modifier"},
        {"dialog Maybe", "expected OK"},
        {"set =3", "expected <parameter>"},
        {"enter now", "expected 0 arguments"},
        {"\"quoted\" start", "cannot start with a string"},
        // A screenshot name becomes a file name: no path, nothing empty.
        // A menu id travels in the low 16 bits of a command message.
        {"menu", "expected 1 argument"},
        {"menu 1 2", "expected 1 argument"},
        {"menu -1", "from 0 to 65535"},
        {"menu 65536", "from 0 to 65535"},
        {"menu 1.5", "from 0 to 65535"},
        {"screenshot", "expected 1 argument"},
        {"screenshot a b", "expected 1 argument"},
        {"screenshot ../up", "the name takes"},
        {"screenshot a/b", "the name takes"},
        {"screenshot \"\"", "the name takes"},
        {"screenshot x.png", "the name takes"},
        // A box names one selection input, as the dialog knows it.
        {"box", "expected 1 argument"},
        {"box Surface1 Surface2", "expected 1 argument"},
        {"box \"Surface3\"", "without quotes"},
        // The whole screen is asked for by one word after the name.
        {"screenshot a screen now", "expected 1 argument"},
        {"screenshot a \"screen\"", "expected 1 argument"},
        {"screenshot a/b screen", "the name takes"},
        // An action names one UI command path.
        {"action", "expected 1 argument"},
        {"action document/undo now", "expected 1 argument"},
        {"action \"\"", "expected a UI command path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const zh::MacroParseResult r = ParseMacro(std::string("enter\n") + c.line + "\nidle\n", "bad.macro");
        ASSERT_EQ(r.items.size(), 2u);
        ASSERT_EQ(r.messages.size(), 1u);
        // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
        EXPECT_EQ(r.messages[0].rfind("bad.macro:2: ", 0), 0u) << r.messages[0];
        EXPECT_NE(r.messages[0].find(c.reason), std::string::npos) << r.messages[0];
    }
}

TEST(MacroReader, ActionsAndScreenScreenshots)
{
    const zh::MacroParseResult r = ParseMacro(
        "Action zorCmd/surfaces/Fillet\n"
        "ACTION \"tools/with blank\"\n"
        "screenshot workbench Screen\n"
        "screenshot view\n"
        "screenshot screen SCREEN\n",
        "t");
    EXPECT_TRUE(r.messages.empty()) << r.messages.front();
    ASSERT_EQ(r.items.size(), 5u);
    EXPECT_EQ(r.items[0].kind, InputKind::Action);
    EXPECT_EQ(r.items[0].text, "zorCmd/surfaces/Fillet") << "the path keeps its case";
    EXPECT_EQ(r.items[1].kind, InputKind::Action);
    EXPECT_EQ(r.items[1].text, "tools/with blank");
    EXPECT_EQ(r.items[2].kind, InputKind::Screenshot);
    EXPECT_EQ(r.items[2].name, "workbench");
    EXPECT_TRUE(r.items[2].wholeScreen);
    // The flag is off unless the second word is given, so a plain screenshot does not take the
    // whole screen.
    EXPECT_FALSE(r.items[3].wholeScreen);
    // "screen" alone is a name; a second one asks for the whole screen.
    EXPECT_EQ(r.items[4].name, "screen");
    EXPECT_TRUE(r.items[4].wholeScreen);
    EXPECT_EQ(zh::WriteMacroItem(r.items[0]), "action zorCmd/surfaces/Fillet");
    // The path is quoted only when it needs it: the blank here would otherwise split it into two
    // arguments, which is an error.
    EXPECT_EQ(zh::WriteMacroItem(r.items[1]), "action \"tools/with blank\"");
    // The word was read as "Screen" and is written in lower case, so writing gives one form
    // whatever the input's case.
    EXPECT_EQ(zh::WriteMacroItem(r.items[2]), "screenshot workbench screen");
    EXPECT_EQ(zh::WriteMacroItem(r.items[3]), "screenshot view");
}

TEST(MacroReader, InputsThatOnceBrokeTheRoundTrip)
{
    // A carriage return inside a line, and a quote in a parameter name.
    const char* const lines[] = {"option Both/\r\t\t\n", "set \"x\\\"e \ri5Radius=\"\\\"\"\n",
                                 "set \"x=1\n"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const zh::MacroParseResult r = ParseMacro(std::string("enter\n") + line, "t");
        // Only the leading enter remains; the broken line adds no item and exactly one message.
        EXPECT_EQ(r.items.size(), 1u);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0].rfind("t:2: ", 0), 0u);
    }
    // A quote is refused in a parameter's name but allowed in its value when escaped. The blank
    // after the closing quote is ignored.
    const zh::MacroParseResult quoted = ParseMacro("set Name=\"say \\\"x\\\"\" \n", "t");
    ASSERT_EQ(quoted.items.size(), 1u);
    EXPECT_EQ(quoted.items[0].value, "say \"x\"");
    const zh::MacroParseResult back = ParseMacro(zh::WriteMacroItem(quoted.items[0]), "t");
    ASSERT_EQ(back.items.size(), 1u);
    EXPECT_EQ(back.items[0].value, quoted.items[0].value);
}

TEST(MacroReader, FileShapes)
{
    // Empty, comments only, blank lines, no final line end.
    EXPECT_TRUE(ParseMacro("", "t").items.empty());
    // Lines of blanks or tabs, and comments after leading blanks, give neither items nor messages.
    EXPECT_TRUE(ParseMacro("# one\n   # two\n\n\t\n", "t").items.empty());
    EXPECT_TRUE(ParseMacro("# one\n   # two\n\n\t\n", "t").messages.empty());
    const zh::MacroParseResult noEnd = ParseMacro("idle\nenter", "t");
    ASSERT_EQ(noEnd.items.size(), 2u);
    EXPECT_EQ(noEnd.items[1].line, 2);
    // CRLF and a byte-order mark read as LF without one.
    const zh::MacroParseResult crlf = ParseMacro("\xEF\xBB\xBFpoint 1,2,3\r\n\r\n!_Undo\r\n", "t");
    ASSERT_EQ(crlf.items.size(), 2u);
    EXPECT_TRUE(crlf.messages.empty());
    EXPECT_EQ(crlf.items[1].text, "!_Undo");
    EXPECT_EQ(crlf.items[1].line, 3);
    // Invalid UTF-8 and NUL bytes lose their line only.
    const zh::MacroParseResult bad = ParseMacro("enter\nstring \"\xC3\x28\"\n\xED\xA0\x80\n\xC0\xAF\nidle\n", "t");
    // The three bad lines hold a lead byte without its continuation, an encoded surrogate and an
    // overlong form. Each gives its own message, and enter and idle remain.
    EXPECT_EQ(bad.items.size(), 2u);
    EXPECT_EQ(bad.messages.size(), 3u);
    const char withNul[] = "enter\nidle\0x\nidle\n";
    // The length is passed because a plain C string would end at the NUL. The text would then be
    // "enter" and "idle", still two items but with no message. The minus 1 leaves out the
    // terminator.
    const zh::MacroParseResult nul = ParseMacro(std::string(withNul, sizeof withNul - 1), "t");
    EXPECT_EQ(nul.items.size(), 2u);
    ASSERT_EQ(nul.messages.size(), 1u);
    EXPECT_NE(nul.messages[0].find("t:2: control character"), std::string::npos);
}

TEST(MacroReader, AMegabyteLineIsReadAndReportedShort)
{
    // 1 << 20 is 1,048,576 characters. The value must be kept whole, while the texts meant for
    // people, the description and the message, must stay short.
    std::string huge = "string \"" + std::string(1 << 20, 'x') + "\"";
    zh::MacroParseResult r = ParseMacro(huge + "\n", "t");
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].text.size(), size_t(1) << 20);
    EXPECT_LE(r.items[0].Describe().size(), 80u);
    r = ParseMacro("frobnicate" + std::string(1 << 20, 'y') + "\n", "t");
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_LT(r.messages[0].size(), 200u);
}

TEST(MacroReader, NumbersIgnoreTheProcessLocale)
{
    // Number functions that follow the locale, such as strtod, would stop at the point under a
    // comma locale and read 1.5 as 1.
    ORVANE_REQUIRE_COMMA_LOCALE(german);
    const zh::MacroParseResult r = ParseMacro("number 1.5\nnumber 1,5\npoint 0.5,1.5,2.5\n", "t");
    // "number 1,5" is the one line refused, even where the locale writes numbers so. In a point
    // the comma only separates coordinates.
    ASSERT_EQ(r.items.size(), 2u);
    EXPECT_EQ(r.items[0].number, 1.5);
    EXPECT_EQ(r.items[1].point[2], 2.5);
    EXPECT_EQ(r.messages.size(), 1u);
}

}  // namespace
