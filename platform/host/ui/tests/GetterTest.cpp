// The headless getters: what each answers to a valid item, a refused item,
// Enter, a cancel and an empty queue; the re-entrancy rules; options, object
// filters, preselection and rectangles.
#include <functional>

#include "platform/host/ui/tests/UiTestSupport.h"

namespace {

class Getters : public UiTest::Fixture {};

// What a getter run gave: its result and a text of its output.
struct Outcome {
    // What the getter call returned; the tables compare it before the text.
    CRhinoGet::result result;
    // Stays empty when the getter gave no answer of its kind, so the enter, cancel and empty-queue
    // rows can all expect "".
    std::string output;
};

// %g keeps six significant digits and drops trailing zeros, so (1, 2.5, -3) becomes "1,2.5,-3".
// That form is also valid in a macro's point item, and it is used that way further down; a
// coordinate needing more digits would be rounded.
std::string Text(const ON_3dPoint& p)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g,%g,%g", p.x, p.y, p.z);
    return buf;
}

Outcome RunPoint()
{
    CRhinoGetPoint gp;
    // Without this, Enter is refused and the getter goes on waiting, so the enter row would end in
    // cancel instead of nothing.
    gp.AcceptNothing(true);
    const CRhinoGet::result r = gp.GetPoint();
    return {r, r == CRhinoGet::point ? Text(gp.Point()) : ""};
}

Outcome RunObject()
{
    CRhinoGetObject go;
    // The filter is what makes "pick Plate" the refused item and "pick Rail" the valid one in the
    // table.
    go.SetGeometryFilter(CRhinoGetObject::curve_object);
    const CRhinoGet::result r = go.GetObjects(1, 1);
    std::string out;
    // Names are joined without a separator, which stays readable because at most one object can be
    // picked. After a cancel or a bare Enter the count is 0 and the text stays empty.
    for (int i = 0; i < go.ObjectCount(); ++i) out += go.Object(i).Object()->Attributes().Name().ToUtf8();
    return {r, out};
}

Outcome RunOption()
{
    CRhinoGetOption go;
    go.AcceptNothing(true);
    const ON_wString values[] = {u"Low", u"High"};
    // The list starts at index 0, Low, so an answer of High is visible as a change to index 1.
    go.AddCommandOptionList(u"Mode", 2, values, 0);
    const CRhinoGet::result r = go.GetOption();
    std::string out;
    // The pointer is tested instead of the result: it must be null after Enter or a cancel, or the
    // output would not be empty in those rows.
    if (const CRhinoCommandOption* o = go.Option()) {
        // The value is written as a list index, not as its text: "option Mode=High" gives
        // "Mode=1".
        out = o->m_english_name.ToUtf8() + "=" + std::to_string(o->m_list_option_current);
    }
    return {r, out};
}

Outcome RunString()
{
    CRhinoGetString gs;
    gs.AcceptNothing(true);
    const CRhinoGet::result r = gs.GetString();
    return {r, r == CRhinoGet::string ? ON_wString(gs.String()).ToUtf8() : ""};
}

Outcome RunRectangle()
{
    CRhinoGetPoint gp;
    gp.AcceptNothing(true);
    const CRhinoGet::result r = gp.Get2dRectangle();
    const RECT rc = gp.Rectangle2d();
    // The corners come out ordered whatever way the mouse was dragged. From (10,20) to (50,5) the
    // drag goes upwards, so the top is 5 and the bottom 20: "10,5,50,20".
    return {r, r == CRhinoGet::rect2d ? std::to_string(rc.left) + "," + std::to_string(rc.top) + "," +
                                            std::to_string(rc.right) + "," + std::to_string(rc.bottom)
                                      : ""};
}

// One getter with the macros that drive it. The macros and the expected text must agree with the
// filter and options set up in its run function.
struct GetterCase {
    const char* getter;
    std::function<Outcome()> run;
    const char* valid;
    const char* validOutput;
    // The first item must be refused with exactly one log line and leave the getter waiting; the
    // rest must then give the same output as the valid macro.
    const char* refusedThenValid;
};

TEST_F(Getters, EachAnswersValidRefusedEnterCancelAndEmptyQueue)
{
    // The refused items fail for different reasons: a kind of item the getter does not take
    // (point, string, rectangle), an object the filter rejects (Plate is no curve), or an option
    // name that was not added (Speed).
    const GetterCase cases[] = {
        {"point", RunPoint, "point 1,2.5,-3", "1,2.5,-3", "string \"x\"\npoint 1,2.5,-3"},
        {"object", RunObject, "pick Rail", "Rail", "pick Plate\npick Rail"},
        {"option", RunOption, "option Mode=High", "Mode=1", "option Speed=High\noption Mode=High"},
        {"string", RunString, "string \"a b\"", "a b", "point 1,1,1\nstring \"a b\""},
        {"rectangle", RunRectangle, "mouse down left 10 20\nmouse up left 50 5", "10,5,50,20",
         "point 1,1,1\nmouse down left 10 20\nmouse up left 50 5"},
    };
    for (const GetterCase& c : cases) {
        SCOPED_TRACE(c.getter);
        struct Row {
            const char* column;
            std::string macro;
            CRhinoGet::result result;
            std::string output;
            int refusals;
        };
        // The expected result is chosen by the getter's name, and any name not listed falls
        // through to rect2d, so a new case of another kind needs its own branch here.
        CRhinoGet::result valid = std::string(c.getter) == "point"       ? CRhinoGet::point
                                  : std::string(c.getter) == "object"    ? CRhinoGet::object
                                  : std::string(c.getter) == "option"    ? CRhinoGet::option
                                  : std::string(c.getter) == "string"    ? CRhinoGet::string
                                                                         : CRhinoGet::rect2d;
        // The last three rows are the same for all getters. An empty queue must cancel the getter,
        // not leave it waiting for input that cannot come.
        const Row rows[] = {
            {"valid", c.valid, valid, c.validOutput, 0},
            {"refused", c.refusedThenValid, valid, c.validOutput, 1},
            {"enter", "enter", CRhinoGet::nothing, "", 0},
            {"cancel", "!", CRhinoGet::cancel, "", 0},
            {"empty queue", "", CRhinoGet::cancel, "", 0},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.column);
            // A picked Rail stays selected after its row. Left selected, it would answer the next
            // object getter as a preselection, before the macro was read.
            doc->UnselectAll();
            zh::ClearInputLog();
            Queue(row.macro);
            const Outcome o = c.run();
            EXPECT_EQ(o.result, row.result);
            EXPECT_EQ(o.output, row.output);
            int refusals = 0;
            // A refusal is recognised by the source name "test:" at the very start of the message,
            // so other log lines do not count.
            for (const std::string& m : zh::InputLog()) refusals += m.rfind("test:", 0) == 0 ? 1 : 0;
            EXPECT_EQ(refusals, row.refusals);
            // Every item must have been read, and no getter may still be registered as waiting;
            // leftovers would leak into the next row.
            EXPECT_EQ(zh::HeadlessQueue().Size(), 0u);
            EXPECT_EQ(zh::WaitingGetterCount(), 0);
        }
    }
}

TEST_F(Getters, RefusalsNameTheItemsLine)
{
    Queue("# comment\npick Nowhere\npoint 1,1,1");
    CRhinoGetPoint gp;
    EXPECT_EQ(gp.GetPoint(), CRhinoGet::point);
    // This must stop the test on failure, because the next line reads element 0.
    ASSERT_EQ(zh::InputLog().size(), 1u);
    EXPECT_EQ(zh::InputLog()[0].rfind("test:2: pick \"Nowhere\"", 0), 0u) << zh::InputLog()[0];
}

TEST_F(Getters, PointMovesTheMouseBeforeItIsTaken)
{
    struct Tracking : CRhinoGetPoint {
        std::vector<ON_3dPoint> moves;
        int resultWhenMoved = -1;
        void OnMouseMove(CRhinoViewport&, UINT, const ON_3dPoint& p, const POINT*) override
        {
            // Keeps every move, so the test can tell that one point item causes exactly one move,
            // at the point's own coordinates.
            moves.push_back(p);
        }
    } gp;
    Queue("point 4,5,6");
    ASSERT_EQ(gp.GetPoint(), CRhinoGet::point);
    ASSERT_EQ(gp.moves.size(), 1u);
    EXPECT_EQ(Text(gp.moves[0]), "4,5,6");
    EXPECT_EQ(gp.View(), RhinoApp().ActiveView());
    EXPECT_EQ(gp.PointOnObject(), nullptr);
}

TEST_F(Getters, CancelFromOwnMouseMoveCancelsOnReturnToTheLoop)
{
    struct Cancelling : CRhinoGetPoint {
        void OnMouseMove(CRhinoViewport&, UINT, const ON_3dPoint&, const POINT*) override
        {
            // The script is accepted because a getter waits, but the call returns into this
            // callback first; the getter ends only once the callback is done.
            EXPECT_TRUE(RhinoApp().RunScript(0, u"!\n", 0));
        }
    } gp;
    Queue("point 1,1,1\npoint 2,2,2");
    // The first point was valid, yet the cancel asked for during its mouse move wins over it.
    EXPECT_EQ(gp.GetPoint(), CRhinoGet::cancel);
    // The second point was never read.
    EXPECT_EQ(zh::HeadlessQueue().Size(), 1u);
}

// An object getter whose filter asks for a point first: the nested getter
// takes the items while the outer one waits.
struct AskingFilter : CRhinoGetObject {
    // These are mutable because the filter callback is const and still has to report what happened
    // inside it.
    mutable int nestedDepth = 0;
    mutable CRhinoGet::result nestedResult = CRhinoGet::nothing;
    mutable bool nestedWasInnermost = false;
    // Selects what the filter does: cancel the getter that is calling it, or ask for a string
    // first.
    bool cancelOuter = false;
    bool CustomGeometryFilter(const CRhinoObject*, const ON_Geometry*, ON_COMPONENT_INDEX) const override
    {
        if (cancelOuter) {
            RhinoApp().RunScript(u"!");
            // The filter accepts the object on purpose, so only the cancel can be the reason that
            // no pick is kept.
            return true;
        }
        CRhinoGetString nested;
        nested.SetCommandPrompt(u"Nested");
        // The nested getter reads from the same queue, so the item after the pick answers it and
        // not the outer getter.
        nestedResult = nested.GetString();
        // Read after the nested getter has returned, so it no longer counts and the expected depth
        // is 1.
        nestedDepth = zh::WaitingGetterCount();
        // Anything but a string, a cancel included, makes the filter refuse the pick; the outer
        // getter then keeps waiting.
        return nestedResult == CRhinoGet::string;
    }
};

TEST_F(Getters, FilterRunsANestedGetter)
{
    AskingFilter go;
    go.SetCommandPrompt(u"Outer");
    // The pick starts the filter, the string answers the nested getter inside it, and only then is
    // Rail accepted.
    Queue("pick Rail\nstring \"ok\"");
    ASSERT_EQ(go.GetObjects(1, 1), CRhinoGet::object);
    EXPECT_EQ(go.nestedResult, CRhinoGet::string);
    EXPECT_EQ(go.nestedDepth, 1);  // back to the outer getter alone after the nested one
    EXPECT_EQ(go.Object(0).Object(), railObject);
}

TEST_F(Getters, CancelFromAFilterCallbackCancelsThatGetter)
{
    AskingFilter go;
    go.cancelOuter = true;
    // The cancel comes while Rail is being filtered, so "pick Pin" is never read and remains as
    // the one queued item.
    Queue("pick Rail\npick Pin");
    EXPECT_EQ(go.GetObjects(1, 2), CRhinoGet::cancel);
    EXPECT_EQ(go.ObjectCount(), 0);
    EXPECT_EQ(zh::HeadlessQueue().Size(), 1u);
}

TEST_F(Getters, NestedLevelsAreCancelledOneAtATime)
{
    AskingFilter go;
    Queue("pick Rail\n!\n!\npoint 1,1,1");
    EXPECT_EQ(go.GetObjects(1, 1), CRhinoGet::cancel);
    // The first "!" ended the nested getter (the filter refused the pick),
    // the second the outer one; the point stays queued.
    EXPECT_EQ(go.nestedResult, CRhinoGet::cancel);
    EXPECT_TRUE(LogHas("refused by the command's filter"));
    EXPECT_EQ(zh::HeadlessQueue().Size(), 1u);
}

TEST_F(Getters, StaleCancelIsDropped)
{
    // With no getter waiting, the cancel returns false and is not remembered; otherwise it would
    // end the next getter before its point was read.
    EXPECT_FALSE(RhinoApp().RunScript(u"!"));
    EXPECT_TRUE(LogHas("no getter waits"));
    Queue("point 3,2,1");
    CRhinoGetPoint gp;
    EXPECT_EQ(gp.GetPoint(), CRhinoGet::point);
}

TEST_F(Getters, ScriptsAndIdleAreRefusedWhileAGetterWaits)
{
    struct IdleCounter : CRhinoIsIdle {
        int calls = 0;
        // Registering in the constructor and unregistering in the destructor ties the registration
        // to the local's lifetime, so no idle notice can reach a destroyed object.
        IdleCounter() : CRhinoIsIdle(ON_UuidFromString("9a7c3e51-0d2b-4f6e-8a1c-5b3d7e9f0a21")) { Register(); }
        ~IdleCounter() override { UnRegister(); }
        void Notify(const CParameters&) override { ++calls; }
    } idle;
    CRhinoDoc* before = doc;
    // A "!" followed by a command is handled as a script, not as a bare cancel: it is refused and
    // the getter still gets its point. The idle item is refused in the same way.
    Queue("!_New\nidle\npoint 1,1,1");
    CRhinoGetPoint gp;
    EXPECT_EQ(gp.GetPoint(), CRhinoGet::point);
    EXPECT_EQ(RhinoApp().ActiveDoc(), before);
    EXPECT_EQ(idle.calls, 0);
    EXPECT_TRUE(LogHas("script is refused"));
    EXPECT_TRUE(LogHas("no idle time now"));
}

TEST_F(Getters, NoIdleWhileAGetterWaitsWhoeverAsks)
{
    struct IdleCounter : CRhinoIsIdle {
        int calls = 0;
        IdleCounter() : CRhinoIsIdle(ON_UuidFromString("2e4a6c81-9d3f-4b5e-8a7c-1d3e5f7a9b41")) { Register(); }
        ~IdleCounter() override { UnRegister(); }
        void Notify(const CParameters&) override { ++calls; }
    } idle;
    struct Idling : CRhinoGetPoint {
        // Asks for idle time directly from code, not through a macro item, while the getter is
        // still waiting.
        void OnMouseMove(CRhinoViewport&, UINT, const ON_3dPoint&, const POINT*) override { zh::App::RunIdle(); }
    } gp;
    Queue("key 65\nmouse move left 3 4\npoint 1,1,1");
    EXPECT_EQ(gp.GetPoint(), CRhinoGet::point);
    EXPECT_EQ(idle.calls, 0);
    EXPECT_TRUE(LogHas("test:1: key 65: no view takes key or mouse input"));
    EXPECT_TRUE(LogHas("test:2: mouse move left 3 4: no view takes key or mouse input"));
    // The counterpart of the zero above: once no getter waits, the same call does notify, which
    // proves that the counter was registered all along.
    zh::App::RunIdle();
    EXPECT_EQ(idle.calls, 1);
}

// Answers true to every item it is given, so a button missing from its list was held back before
// it reached the dialog.
struct RecordingDialog : zh::DialogTarget {
    std::vector<std::string> items;
    bool OnDialogItem(const zh::InputItem& item) override
    {
        // Buttons are stored by name alone, other items as name=value. "dialog apply" is recorded
        // as "Apply", so the name has its usual capitals by the time it arrives.
        items.push_back(item.kind == zh::InputKind::Dialog ? item.name : item.name + "=" + item.value);
        return true;
    }
};

TEST_F(Getters, DialogItemsReachTheInnermostDialogWhileAGetterWaits)
{
    RecordingDialog outer;
    RecordingDialog inner;
    zh::RegisterDialogTarget(&outer);
    // The dialog registered last is the innermost one and gets the items; the outer one must see
    // none of them.
    zh::RegisterDialogTarget(&inner);
    Queue("dialog apply\nset Radius=5.5\npoint 0,0,0");
    CRhinoGetPoint gp;
    EXPECT_EQ(gp.GetPoint(), CRhinoGet::point);
    EXPECT_TRUE(outer.items.empty());
    EXPECT_EQ(inner.items, (std::vector<std::string>{"Apply", "Radius=5.5"}));
    // Both targets are locals registered by address, so they are taken out, innermost first,
    // before they go out of scope.
    zh::UnregisterDialogTarget(&inner);
    zh::UnregisterDialogTarget(&outer);
}

TEST_F(Getters, RunButtonsWaitForTheEnterThatHandsOverThePicks)
{
    // OK, Apply and Preview while picks wait for Enter are refused with the
    // reason; Cancel still reaches the dialog, and after Enter OK does too.
    RecordingDialog dialog;
    zh::RegisterDialogTarget(&dialog);
    CRhinoGetObject go;
    Queue("pick Rail\ndialog OK\ndialog preview\ndialog Cancel\nenter");
    // A maximum of 0 means no upper limit, so a pick does not end the getter but waits for Enter.
    // That is the state in which the buttons are refused.
    ASSERT_EQ(go.GetObjects(1, 0), CRhinoGet::object);
    EXPECT_EQ(go.ObjectCount(), 1);
    EXPECT_EQ(dialog.items, (std::vector<std::string>{"Cancel"}));
    EXPECT_TRUE(LogHas("test:2: dialog OK: the selection holds 1 picks not taken yet; give enter before the button"));
    EXPECT_TRUE(LogHas("test:3: dialog Preview: the selection holds 1 picks not taken yet"));
    // With nothing picked yet a button goes through (the dialog decides).
    CRhinoGetObject empty;
    // Rail is still selected from the getter above and would otherwise answer this one at once,
    // leaving "dialog OK" unread.
    empty.EnablePreSelect(false);
    Queue("dialog OK\npick Pin\nenter");
    ASSERT_EQ(empty.GetObjects(1, 0), CRhinoGet::object);
    EXPECT_EQ(dialog.items, (std::vector<std::string>{"Cancel", "OK"}));
    zh::UnregisterDialogTarget(&dialog);
}

// A getter whose caller takes each pick as it comes (shows it, keeps it):
// the picks are told in order, and the buttons need no Enter before them.
class TakingGetter : public CRhinoGetObject {
public:
    // The indexes passed in, in order of arrival; they count from 0.
    std::vector<int> told;
    bool take = true;

protected:
    bool OnPickWaiting(int index) override
    {
        told.push_back(index);
        // True marks the pick as taken by the caller, so it no longer blocks the buttons. False
        // leaves it waiting for Enter.
        return take;
    }
};

TEST_F(Getters, RunButtonsGoThroughOncePicksAreTakenAsTheyCome)
{
    RecordingDialog dialog;
    zh::RegisterDialogTarget(&dialog);
    TakingGetter go;
    go.EnablePreSelect(false);
    // Rail is told as 0 and Pin as 1, both are taken, and so OK reaches the dialog although Enter
    // comes only after it.
    Queue("pick Rail\npick Pin\ndialog OK\nenter");
    ASSERT_EQ(go.GetObjects(1, 0), CRhinoGet::object);
    EXPECT_EQ(go.ObjectCount(), 2);
    EXPECT_EQ(go.told, (std::vector<int>{0, 1}));
    EXPECT_EQ(dialog.items, (std::vector<std::string>{"OK"}));
    // One pick not taken is enough to hold the button back.
    TakingGetter partly;
    partly.EnablePreSelect(false);
    Queue("pick Rail\ndialog Apply\nenter");
    partly.take = false;
    ASSERT_EQ(partly.GetObjects(1, 0), CRhinoGet::object);
    // Still only the OK from the first getter: Apply was refused because Rail had not been taken.
    EXPECT_EQ(dialog.items, (std::vector<std::string>{"OK"}));
    // The pick that fills the getter ends it: nobody is told of it.
    TakingGetter full;
    full.EnablePreSelect(false);
    // With a maximum of 2, Rail is told as index 0; Pin reaches the maximum and ends the getter,
    // so index 1 is never told.
    Queue("pick Rail\npick Pin");
    ASSERT_EQ(full.GetObjects(1, 2), CRhinoGet::object);
    EXPECT_EQ(full.told, (std::vector<int>{0}));
    zh::UnregisterDialogTarget(&dialog);
}

TEST_F(Getters, InputRunningOutCancelsThePromptAndTheOpenDialog)
{
    // A command that asks again whenever its prompt is cancelled must still
    // end when the macro has nothing more: the first time input runs out the
    // dialog stays open, the second time in a row it gets Cancel; an item
    // read between starts the count anew.
    RecordingDialog dialog;
    zh::RegisterDialogTarget(&dialog);
    CRhinoGetPoint gp;
    EXPECT_EQ(gp.GetPoint(), CRhinoGet::cancel);
    EXPECT_TRUE(dialog.items.empty());
    EXPECT_EQ(gp.GetPoint(), CRhinoGet::cancel);
    EXPECT_EQ(dialog.items, (std::vector<std::string>{"Cancel"}));
    // The point breaks the row of run-outs. The cancel after it is again a first one, so the
    // dialog does not get a second Cancel.
    Queue("point 1,2,3");
    EXPECT_EQ(gp.GetPoint(), CRhinoGet::point);
    EXPECT_EQ(gp.GetPoint(), CRhinoGet::cancel);
    EXPECT_EQ(dialog.items, (std::vector<std::string>{"Cancel"}));
    EXPECT_TRUE(LogHas("no more input while the prompt"));
    zh::UnregisterDialogTarget(&dialog);
}

TEST_F(Getters, IntegerAndToggleOptions)
{
    CRhinoGetOption go;
    int level = 2;
    bool both = false;
    // The option writes its answer through the pointer, so the variable has to live as long as the
    // getter is used. The last two arguments are the allowed range, 1 to 5.
    go.AddCommandOptionInteger(u"Level", &level, u"Level", 1, 5);
    go.AddCommandOptionToggle(u"Both", u"False", u"True", both, &both);
    // 7 is above the range and abc is no number, so each is refused with one log line; 3 is taken
    // and ends the call.
    Queue("option Level=7\noption Level=abc\noption Level=3");
    ASSERT_EQ(go.GetOption(), CRhinoGet::option);
    EXPECT_EQ(level, 3);
    // Option indexes count from 1 in the order in which the options were added.
    EXPECT_EQ(go.OptionIndex(), 1);
    EXPECT_EQ(LogCount(), 2);
    // The name matches without regard to case, and a toggle given without a value flips: false
    // becomes true. With a value, as in the next macro, it is set to that value.
    Queue("option both");
    ASSERT_EQ(go.GetOption(), CRhinoGet::option);
    EXPECT_TRUE(both);
    Queue("option Both=False");
    ASSERT_EQ(go.GetOption(), CRhinoGet::option);
    EXPECT_FALSE(both);
    EXPECT_EQ(go.Option()->m_english_name, ON_wString(u"Both"));
    // Enter without AcceptNothing is refused.
    Queue("enter");
    EXPECT_EQ(go.GetOption(), CRhinoGet::cancel);
    EXPECT_TRUE(LogHas("needs an answer"));
}

TEST_F(Getters, TheShownPromptNamesEveryOptionWithAValueThatTypedBackIsTaken)
{
    const ON_wString modes[] = {ON_wString(u"Full"), ON_wString(u"Off"), ON_wString(u"Level")};
    struct Case {
        int list;
        int level;
        bool toggle;
    };
    for (const Case c : {Case{0, 1, false}, Case{2, 5, true}, Case{1, 3, false}}) {
        SCOPED_TRACE(testing::Message() << c.list << " " << c.level << " " << c.toggle);
        CRhinoGetOption go;
        go.SetCommandPrompt(u"Command options");
        // The options write to these copies, so the case keeps its starting values for the
        // comparison at the end.
        int level = c.level;
        bool both = c.toggle;
        go.AddCommandOptionList(u"Update", 3, modes, c.list);
        go.AddCommandOptionInteger(u"Level", &level, u"Level", 1, 5);
        go.AddCommandOptionToggle(u"both", u"False", u"True", both, &both);
        go.AddCommandOption(u"Reset");
        const std::string shown = go.PromptWithOptions().ToUtf8();
        EXPECT_EQ(go.CommandPrompt(), ON_wString(u"Command options")) << "the prompt itself is unchanged";
        ASSERT_EQ(shown.rfind("Command options (", 0), 0u) << shown;
        EXPECT_EQ(shown.back(), ')') << shown;
        // Each "Name=Value" shown is an answer the getter takes as it stands.
        std::vector<std::string> pairs;
        std::string::size_type at = shown.find('(') + 1;
        while (at < shown.size()) {
            const auto start = shown.find_first_not_of(' ', at);
            // The closing bracket stands apart as its own word and ends the list.
            if (start == std::string::npos || shown[start] == ')') break;
            // Splitting at spaces relies on a space before the closing bracket; without it the
            // last entry would read "Reset)" and fail the comparison below.
            const auto end = shown.find(' ', start);
            pairs.push_back(shown.substr(start, end - start));
            at = end;
        }
        ASSERT_EQ(pairs.size(), 4u) << shown;
        EXPECT_EQ(pairs[0], "Update=" + modes[c.list].ToUtf8());
        EXPECT_EQ(pairs[1], "Level=" + std::to_string(c.level));
        EXPECT_EQ(pairs[2], std::string("both=") + (c.toggle ? "True" : "False"));
        EXPECT_EQ(pairs[3], "Reset");
        // Reset is left out because it has no value to type back. The other three are answered
        // with what they already hold, so level and both must end unchanged and nothing may be
        // logged.
        for (int i = 0; i < 3; ++i) {
            Queue("option " + pairs[static_cast<std::size_t>(i)]);
            ASSERT_EQ(go.GetOption(), CRhinoGet::option) << pairs[static_cast<std::size_t>(i)];
            EXPECT_EQ(go.OptionIndex(), i + 1);
        }
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(both, c.toggle);
        EXPECT_EQ(LogCount(), 0);
    }
    CRhinoGetOption plain;
    plain.SetCommandPrompt(u"Pick a point");
    EXPECT_EQ(plain.PromptWithOptions(), ON_wString(u"Pick a point")) << "no options, no brackets";
}

TEST_F(Getters, ObjectsTakePicksUntilMaximumOrEnterAtMinimum)
{
    CRhinoGetObject go;
    // The first Enter comes with one pick of the required two and is refused without losing Rail.
    // After Pin the second Enter is accepted.
    Queue("pick Rail\nenter\npick Pin\nenter");
    ASSERT_EQ(go.GetObjects(2, 0), CRhinoGet::object);
    ASSERT_EQ(go.ObjectCount(), 2);
    EXPECT_EQ(go.Object(0).Object(), railObject);
    EXPECT_EQ(go.Object(1).Object(), pinObject);
    EXPECT_TRUE(LogHas("at least 2 objects"));
    EXPECT_EQ(railObject->IsSelected(), 1);

    // The picks are still selected and would count as a preselection for the next call.
    doc->UnselectAll();
    zh::ClearInputLog();
    // The repeated Rail is refused and does not count towards the maximum of 2, so Pin is the pick
    // that ends the getter and Plate stays queued.
    Queue("pick Rail\npick Rail\npick Pin\npick Plate");
    ASSERT_EQ(go.GetObjects(1, 2), CRhinoGet::object);
    EXPECT_EQ(go.ObjectCount(), 2);
    EXPECT_TRUE(LogHas("picked already"));
    EXPECT_EQ(zh::HeadlessQueue().Size(), 1u);
}

TEST_F(Getters, PickByIdComponentAndSelectionPoint)
{
    // Ample for the 36 characters of a UUID and the terminating zero.
    char id[64];
    ON_UuidToString(plateObject->ModelObjectId(), id);
    // Three ways to name a component: face 7 does not exist, edge 2 is refused by the filters, and
    // the last pick finds the same plate by its id instead of its name and is taken.
    Queue(std::string("pick Plate face 7\npick Plate edge 2 at 5,0,0\npick ") + id + " face 0 at 1,2,0");
    CRhinoGetObject go;
    go.SetGeometryFilter(CRhinoGetObject::surface_object);
    go.SetGeometryAttributeFilter(CRhinoGetObject::wire_curve);
    ASSERT_EQ(go.GetObjects(1, 1), CRhinoGet::object);
    EXPECT_EQ(go.Object(0).Object(), plateObject);
    // The reference points at the face, not at the whole B-rep, and only that face is marked as
    // selected.
    EXPECT_EQ(go.Object(0).GeometryComponentIndex(), ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 0));
    ON_3dPoint at;
    ASSERT_TRUE(go.SelectionPoint(0, at));
    EXPECT_EQ(Text(at), "1,2,0");
    EXPECT_TRUE(plateObject->IsSubObjectSelected(ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 0)));
    EXPECT_TRUE(LogHas("no such component"));
    EXPECT_TRUE(LogHas("not edges"));
}

TEST_F(Getters, FilterTableOfObjectsAndComponents)
{
    struct Case {
        unsigned int filter;
        const char* pick;
        bool accepted;
    };
    // A filter of 0 takes any kind, so its last two rows fail for a missing component: Plate has
    // no vertex 4 and Rail has no face. Plate as a whole passes as a surface and as a polysurface,
    // but its face alone is no polysurface. An edge passes as a curve.
    const Case cases[] = {
        {0, "pick Plate", true},
        {CRhinoGetObject::curve_object, "pick Plate", false},
        {CRhinoGetObject::surface_object, "pick Plate", true},  // one face: a surface
        {CRhinoGetObject::polysrf_object, "pick Plate", true},
        {CRhinoGetObject::point_object, "pick Pin", true},
        {CRhinoGetObject::surface_object, "pick Pin", false},
        {CRhinoGetObject::curve_object, "pick Plate edge 1", true},
        {CRhinoGetObject::edge_filter, "pick Plate edge 1", true},
        {CRhinoGetObject::surface_object, "pick Plate edge 1", false},
        {CRhinoGetObject::polyvertex_filter, "pick Plate vertex 3", true},
        {CRhinoGetObject::curve_object, "pick Plate vertex 3", false},
        {CRhinoGetObject::polysrf_object, "pick Plate face 0", false},
        {0, "pick Plate vertex 4", false},
        {0, "pick Rail face 0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        SCOPED_TRACE(c.filter);
        doc->UnselectAll();
        zh::ClearInputLog();
        Queue(c.pick);
        CRhinoGetObject go;
        go.SetGeometryFilter(c.filter);
        EXPECT_EQ(go.GetObjects(1, 1), c.accepted ? CRhinoGet::object : CRhinoGet::cancel);
        EXPECT_EQ(LogHas("test:1:"), !c.accepted);
    }
}

TEST_F(Getters, HiddenObjectsCannotBePicked)
{
    // The attributes are changed in a copy and handed to the document, which applies them to the
    // object.
    ON_3dmObjectAttributes hidden = pinObject->Attributes();
    hidden.SetVisible(false);
    ASSERT_TRUE(doc->ModifyObjectAttributes(CRhinoObjRef(pinObject), hidden));
    Queue("pick Pin");
    CRhinoGetObject go;
    EXPECT_EQ(go.GetObjects(1, 1), CRhinoGet::cancel);
    EXPECT_TRUE(LogHas("cannot be selected"));
}

TEST_F(Getters, PreselectedObjectsAnswerAtOnce)
{
    railObject->Select(true);
    plateObject->Select(true);
    CRhinoGetObject go;
    go.SetGeometryFilter(CRhinoGetObject::curve_object);
    // Of the two selected objects the filter keeps only Rail. That satisfies the minimum, so the
    // getter answers without reading this item, which then serves the second call.
    Queue("pick Pin");
    ASSERT_EQ(go.GetObjects(1, 0), CRhinoGet::object);
    EXPECT_TRUE(go.ObjectsWerePreselected());
    ASSERT_EQ(go.ObjectCount(), 1);
    EXPECT_EQ(go.Object(0).Object(), railObject);
    EXPECT_EQ(zh::HeadlessQueue().Size(), 1u);

    // Rail is still selected; with preselection off the getter has to read the queued pick
    // instead.
    go.EnablePreSelect(false);
    go.SetGeometryFilter(0);
    ASSERT_EQ(go.GetObjects(1, 1), CRhinoGet::object);
    EXPECT_FALSE(go.ObjectsWerePreselected());
    EXPECT_EQ(go.Object(0).Object(), pinObject);
}

TEST_F(Getters, RectangleFromACentreClampedToTheView)
{
    CRhinoView* view = RhinoApp().ActiveView();
    ASSERT_NE(view, nullptr);
    RECT client;
    view->GetClientRect(&client);
    CRhinoGetPoint gp;
    const POINT centre{20, 30};
    Queue("mouse move left 5 5\nmouse up left 30 50");
    // The given point is the centre, so no mouse down is needed. Releasing at (30,50) is 10 across
    // and 20 down from (20,30), and mirrored about the centre that gives 10,10 to 30,50. The move
    // to (5,5) leaves no trace.
    ASSERT_EQ(gp.Get2dRectangle(nullptr, &centre, true), CRhinoGet::rect2d);
    const RECT r = gp.Rectangle2d();
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 50);
    EXPECT_EQ(gp.View(), view);

    Queue("mouse down left -40 10\nmouse up left 100000 20");
    // The last argument limits the rectangle to the view: -40 becomes the left side of the client
    // area and 100000 its right side.
    ASSERT_EQ(gp.Get2dRectangle(nullptr, nullptr, false, 0, true), CRhinoGet::rect2d);
    EXPECT_EQ(gp.Rectangle2d().left, client.left);
    EXPECT_EQ(gp.Rectangle2d().right, client.right);

    // Both x values are 10, so the width is 0. The rectangle is refused, and the getter then runs
    // out of input and cancels.
    Queue("mouse down left 10 10\nmouse up left 10 40");
    EXPECT_EQ(gp.Get2dRectangle(), CRhinoGet::cancel);
    EXPECT_TRUE(LogHas("rectangle is empty"));
}

TEST_F(Getters, PromptOfTheInnermostWaitingGetter)
{
    ON_wString prompt;
    // No getter waits yet, so there is no prompt to give and the call returns false.
    EXPECT_FALSE(RhinoApp().GetCommandPrompt(prompt));
    struct Asking : CRhinoGetPoint {
        ON_wString seen;
        void OnMouseMove(CRhinoViewport&, UINT, const ON_3dPoint&, const POINT*) override
        {
            // The prompt has to be read from inside a callback, since the getter waits only while
            // GetPoint is running.
            RhinoApp().GetCommandPrompt(seen);
        }
    } gp;
    gp.SetCommandPrompt(u"Base point");
    Queue("point 0,0,0");
    ASSERT_EQ(gp.GetPoint(), CRhinoGet::point);
    EXPECT_EQ(gp.seen, ON_wString(u"Base point"));
}

}  // namespace

// A pick with a point gives the reference the parameters of the point's
// nearest point on what was picked: (u, v) on a face or a one-face B-rep, t
// on an edge, an edge side or a curve; nothing without a point or on a point.
TEST_F(Getters, APickPointGivesTheReferenceItsSurfaceOrCurveParameter)
{
    const ON_Brep* plate = ON_Brep::Cast(plateObject->Geometry());
    ASSERT_NE(plate, nullptr);
    const ON_BrepEdge* edge = plate->Edge(1);
    ASSERT_NE(edge, nullptr);
    const ON_Interval d = edge->Domain();
    // A point 30 per cent along the edge's domain, away from both ends. It goes into the macro
    // through Text, so its position along the edge must survive six significant digits for the
    // 1e-9 check below.
    const ON_3dPoint onEdge = edge->PointAt(d[0] + 0.3 * (d[1] - d[0]));
    // The index of the edge's first trim, used to pick the same edge by one of its sides.
    const int sideOfEdge = edge->m_ti[0];
    // Seven picks are given and six kept. Two points lie off the geometry on purpose: (6,7,5) is 5
    // above the plate and its foot is (6,7,0); (2,1,0) lies beside Rail with its foot at (2,0,0).
    Queue("pick Plate at 3,4,0\npick Plate face 0 at 6,7,5\npick Plate edge 1 at " + Text(onEdge) +
          "\npick Plate trim " + std::to_string(sideOfEdge) + " at " + Text(onEdge) +
          "\npick Rail at 2,1,0\npick Pin at 1,2,3\npick Rail\nenter\n");
    CRhinoGetObject go;
    ASSERT_EQ(go.GetObjects(1, 0), CRhinoGet::object);
    ASSERT_EQ(go.ObjectCount(), 6) << zh::InputLog().front();  // the second Rail is picked already
    const ON_Surface* surface = plate->Face(0);
    const struct {
        ON_3dPoint foot;  // the pick point's nearest point on the picked geometry
        bool onSurface;
    } expected[] = {{ON_3dPoint(3, 4, 0), true}, {ON_3dPoint(6, 7, 0), true}, {onEdge, false}, {onEdge, false},
                    {ON_3dPoint(2, 0, 0), false}};
    // Only the first five picks have a parameter; the sixth, Pin, is checked after the loop.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const CRhinoObjRef& ref = go.Object(i);
        double u = -1.0, v = -1.0, t = -1.0;
        if (expected[i].onSurface) {
            ASSERT_TRUE(ref.SurfaceParameter(&u, &v));
            EXPECT_FALSE(ref.CurveParameter(&t));
            // The parameters are checked by evaluating the surface there, so the test does not
            // depend on how the face is parametrised.
            EXPECT_LT(surface->PointAt(u, v).DistanceTo(expected[i].foot), 1e-9);
        } else {
            ASSERT_TRUE(ref.CurveParameter(&t));
            EXPECT_FALSE(ref.SurfaceParameter(&u, &v));
            // Picks 2 and 3 are both measured on the edge: a pick on an edge side must report the
            // edge's parameter, not one of the trim's own. Pick 4 uses Rail's curve.
            const ON_Curve* curve = i < 4 ? static_cast<const ON_Curve*>(edge) : ref.Curve();
            ASSERT_NE(curve, nullptr);
            EXPECT_LT(curve->PointAt(t).DistanceTo(expected[i].foot), 1e-9);
        }
    }
    // A point object has no parameter.
    double t = -1.0;
    EXPECT_FALSE(go.Object(5).CurveParameter(&t));
    EXPECT_FALSE(go.Object(5).SurfaceParameter(&t, &t));
    // A call that returns false must leave its outputs alone, so t still holds the value set
    // before.
    EXPECT_EQ(t, -1.0);
    // Without a point nothing is reported.
    Queue("pick Rail\npick Plate face 0\nenter\n");
    CRhinoGetObject again;
    again.EnablePreSelect(false, true);  // the first getter's picks stay selected
    ASSERT_EQ(again.GetObjects(1, 0), CRhinoGet::object);
    ASSERT_EQ(again.ObjectCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(again.Object(i).CurveParameter(&t));
        EXPECT_FALSE(again.Object(i).SurfaceParameter(&t, &t));
    }
}
