// Stands in for the host SDK: the getters (see the header for the rules).
#include "platform/host/ui/rhinoSdkGet.h"

#include <cmath>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/zh_input.h"

namespace {

// The name as typed in a macro or script: leading underscores and dashes
// (the host's "English name" and "no dialog" marks) dropped.
std::string Bare(const std::string& s)
{
    // Only leading marks go: "_-Loft" gives "Loft", while a dash inside a name stays. A text made
    // of marks alone gives an empty string.
    size_t i = 0;
    while (i < s.size() && (s[i] == '_' || s[i] == '-')) ++i;
    return s.substr(i);
}

bool SameName(const ON_wString& name, const std::string& typed)
{
    // Ignores case. An empty name matches nothing, otherwise a missing name would match an input
    // that Bare reduces to nothing.
    return !name.IsEmpty() && name.CompareNoCase(ON_wString(Bare(typed).c_str())) == 0;
}

bool ParseWhole(const std::string& text, int& value)
{
    double v = 0;
    // The range is tested before the cast because converting a double outside the range of int is
    // undefined. The floor test turns away fractions such as 2.5 and also NaN, which equals
    // nothing; infinity fails the range. On failure value is left as it was.
    if (!zh::ParseMacroNumber(text, v) || v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace

// CRhinoGet -----------------------------------------------------------------

CRhinoGet::CRhinoGet() = default;
CRhinoGet::~CRhinoGet() = default;

void CRhinoGet::SetCommandPrompt(const char16_t* prompt)
{
    m_prompt = ON_wString(prompt);
}

// Returns the option's index, which is its position plus one, or 0 when there is no English name.
// Callers compare this index with OptionIndex(), while m_answered_option holds the position
// counted from 0. The other AddCommandOption methods start from this one and then fill in the slot
// it appended.
int CRhinoGet::AddCommandOption(const ON_wString& english_name, const ON_wString& local_name)
{
    if (english_name.IsEmpty()) return 0;
    OptionSlot slot;
    slot.option.m_type = CRhinoCommandOption::plain;
    slot.option.m_english_name = english_name;
    slot.option.m_local_name = local_name.IsEmpty() ? english_name : local_name;
    // Computed before the push: the first option finds an empty list and gets 1, the third finds
    // two and gets 3. After ClearCommandOptions the numbers begin at 1 again.
    slot.option.m_option_index = static_cast<int>(m_options.size()) + 1;
    m_options.push_back(slot);
    return slot.option.m_option_index;
}

int CRhinoGet::AddCommandOptionList(const ON_wString& english_name, int list_count, const ON_wString* list_values,
                                    int list_current_index)
{
    if (list_count <= 0 || !list_values) return 0;
    const int index = AddCommandOption(english_name);
    if (index == 0) return 0;
    // The slot just appended. The reference holds only until the next option is added, as the
    // vector may then move its slots.
    CRhinoCommandOption& o = m_options.back().option;
    o.m_type = CRhinoCommandOption::list;
    for (int i = 0; i < list_count; ++i) o.m_list_values.Append(list_values[i]);
    // Stored without a range check; PromptWithOptions leaves the value out when the index lies
    // outside the list.
    o.m_list_option_current = list_current_index;
    return index;
}

// Keeps the caller's pointer rather than a copy, so the int must live as long as this option can
// be shown or answered. The limits are tested when a value is typed, not here. The unnamed text
// parameter is not used.
int CRhinoGet::AddCommandOptionInteger(const ON_wString& english_name, int* value, const char16_t*, int lower_limit,
                                       int upper_limit)
{
    const int index = AddCommandOption(english_name);
    if (index == 0) return 0;
    OptionSlot& s = m_options.back();
    s.option.m_type = CRhinoCommandOption::integer;
    s.integer = value;
    s.lower = lower_limit;
    s.upper = upper_limit;
    return index;
}

int CRhinoGet::AddCommandOptionToggle(const ON_wString& english_name, const ON_wString& off_name,
                                      const ON_wString& on_name, bool current_value, bool* value)
{
    const int index = AddCommandOption(english_name);
    if (index == 0) return 0;
    OptionSlot& s = m_options.back();
    s.option.m_type = CRhinoCommandOption::toggle;
    s.option.m_toggle_off = off_name;
    s.option.m_toggle_on = on_name;
    // The getter works from its own copy, toggleValue, which the prompt shows and a bare option
    // name flips. The caller's bool is written only when the option is answered, and may be null.
    s.toggle = value;
    s.toggleValue = current_value;
    return index;
}

// Builds the prompt line from the options' present values. With the prompt "Pick", an integer
// Count at 3 and a plain Undo it gives "Pick ( Count=3  Undo )"; the two spaces in the middle are
// the one after each option and the one before the next.
ON_wString CRhinoGet::PromptWithOptions() const
{
    if (m_options.empty()) return m_prompt;
    std::u16string text = m_prompt.Str();
    text += u" (";
    for (const OptionSlot& s : m_options) {
        const CRhinoCommandOption& o = s.option;
        text += u" ";
        text += o.m_local_name.Str();
        switch (o.m_type) {
        case CRhinoCommandOption::list:
            if (o.m_list_option_current >= 0 && o.m_list_option_current < o.m_list_values.Count()) {
                text += u"=";
                text += o.m_list_values[o.m_list_option_current].Str();
            }
            break;
        case CRhinoCommandOption::integer:
            // Read through the caller's pointer at this moment, so a value the command changed
            // between two prompts shows up.
            if (s.integer != nullptr) {
                const std::string number = std::to_string(*s.integer);
                text += u"=";
                // Widening char by char is enough here, since the number holds only ASCII digits
                // and perhaps a minus sign.
                text += std::u16string(number.begin(), number.end());
            }
            break;
        case CRhinoCommandOption::toggle:
            text += u"=";
            text += (s.toggleValue ? o.m_toggle_on : o.m_toggle_off).Str();
            break;
        default:
            break;
        }
        text += u" ";
    }
    text += u")";
    return ON_wString(text.c_str());
}

void CRhinoGet::ClearCommandOptions()
{
    m_options.clear();
    // Forgets the answer together with the slots, so Option() cannot point at an option added
    // later under the same position.
    m_answered_option = -1;
}

// Only cancel and nothing have a command result of their own. Every other outcome, an answered
// option included, counts as success, so a command that offers options must still look at the
// getter's result.
CRhinoCommand::result CRhinoGet::CommandResult() const
{
    switch (m_result) {
    case cancel: return CRhinoCommand::cancel;
    case nothing: return CRhinoCommand::nothing;
    default: return CRhinoCommand::success;
    }
}

// Null unless the last wait ended on an option. The pointer leads into m_options and is good only
// until options are added or cleared.
const CRhinoCommandOption* CRhinoGet::Option() const
{
    if (m_result != option || m_answered_option < 0 || m_answered_option >= OptionCount()) return nullptr;
    return &m_options[static_cast<size_t>(m_answered_option)].option;
}

int CRhinoGet::OptionIndex() const
{
    const CRhinoCommandOption* o = Option();
    return o ? o->m_option_index : -1;
}

// The last resort for an item no other step took. It passes on keys and mouse input and refuses
// the rest; the point and object getters hand their own keys and mouse input back to it.
CRhinoGet::Take CRhinoGet::TakeItem(const zh::InputItem& item, std::string& why)
{
    if (item.kind == zh::InputKind::Key || item.kind == zh::InputKind::Mouse) {
        // The views' hook sees them (handles, key picks); the getter waits on.
        return zh::DeliverInputMessage(item, &why) ? Take::Continue : Take::Refused;
    }
    why = "not an answer to this prompt";
    return Take::Refused;
}

CRhinoGet::Take CRhinoGet::TakeEnter(std::string& why)
{
    if (!m_accept_nothing) {
        why = "this prompt needs an answer";
        return Take::Refused;
    }
    // The result is set before Done is returned, because Wait gives back whatever m_result holds
    // at that point.
    m_result = nothing;
    return Take::Done;
}

// Finds the option by either of its names, checks the value for its type and only then stores it,
// so a refused answer leaves the option and the caller's variable unchanged. An accepted one ends
// the wait with the result option; the command usually reads Option() and asks again.
CRhinoGet::Take CRhinoGet::TakeOption(const std::string& name, const std::string& typedValue, std::string& why)
{
    int found = -1;
    for (size_t i = 0; i < m_options.size(); ++i) {
        const CRhinoCommandOption& o = m_options[i].option;
        if (SameName(o.m_english_name, name) || SameName(o.m_local_name, name)) {
            found = static_cast<int>(i);
            // The first match wins when two options share a name.
            break;
        }
    }
    if (found < 0) {
        why = "no option \"" + Bare(name).substr(0, 40) + "\" here";
        return Take::Refused;
    }
    OptionSlot& s = m_options[static_cast<size_t>(found)];
    const std::string value = Bare(typedValue);
    switch (s.option.m_type) {
    case CRhinoCommandOption::plain:
        if (!value.empty()) {
            why = "the option takes no value";
            return Take::Refused;
        }
        break;
    case CRhinoCommandOption::list: {
        int chosen = -1;
        for (int i = 0; i < s.option.m_list_values.Count(); ++i) {
            if (SameName(s.option.m_list_values[i], value)) {
                chosen = i;
                break;
            }
        }
        int index = -1;
        // A value's name goes before its position, counted from 0. In a list of "10", "20", "30"
        // the input "20" picks the second by name, while "1" matches no name and picks the second
        // by position.
        if (chosen < 0 && ParseWhole(value, index) && index >= 0 && index < s.option.m_list_values.Count()) {
            chosen = index;
        }
        if (chosen < 0) {
            why = value.empty() ? "the list option needs <name>=<value>" : "no such value in the list";
            return Take::Refused;
        }
        s.option.m_list_option_current = chosen;
        break;
    }
    case CRhinoCommandOption::integer: {
        int v = 0;
        if (!ParseWhole(value, v)) {
            why = "the integer option needs <name>=<whole number>";
            return Take::Refused;
        }
        // Both limits are themselves allowed: with 1..10 the values 1 and 10 pass and 11 is
        // refused.
        if (v < s.lower || v > s.upper) {
            why = "the value is outside " + std::to_string(s.lower) + ".." + std::to_string(s.upper);
            return Take::Refused;
        }
        if (s.integer) *s.integer = v;
        break;
    }
    case CRhinoCommandOption::toggle: {
        // A toggle named without a value flips; with a value it takes the side named, even if that
        // is the side it is on already.
        bool v = !s.toggleValue;
        if (!value.empty()) {
            if (SameName(s.option.m_toggle_on, value)) v = true;
            else if (SameName(s.option.m_toggle_off, value)) v = false;
            else {
                why = "the toggle takes its on or off name";
                return Take::Refused;
            }
        }
        s.toggleValue = v;
        if (s.toggle) *s.toggle = v;
        break;
    }
    }
    m_answered_option = found;
    m_result = option;
    return Take::Done;
}

// Sorts out an untyped word from a macro. The order decides: Enter first, then the options, then a
// number if the prompt accepts one, and last the getter's own TakeItem, which may read it as a
// point or a string.
CRhinoGet::Take CRhinoGet::TakeToken(const zh::InputItem& item, std::string& why)
{
    const std::string bare = Bare(item.text);
    ON_wString w(bare.c_str());
    if (w.CompareNoCase(u"Enter") == 0) return TakeEnter(why);
    if (!m_options.empty()) {
        // Split at the first equals sign: "Count=5" gives the name "Count" and the value "5", and
        // any further equals sign stays in the value.
        const size_t eq = item.text.find('=');
        const std::string name = eq == std::string::npos ? item.text : item.text.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : item.text.substr(eq + 1);
        std::string optionWhy;
        const Take t = TakeOption(name, value, optionWhy);
        if (t != Take::Refused) return t;
        // With an equals sign the word was meant as an option, so its refusal is final and the
        // reason is passed on. A plain word may still be a number, a point or a string, so it goes
        // on.
        if (eq != std::string::npos) {
            why = optionWhy;
            return t;
        }
    }
    double v = 0;
    if (m_accept_number && zh::ParseMacroNumber(item.text, v)) {
        m_number = v;
        m_result = number;
        return Take::Done;
    }
    return TakeItem(item, why);
}

namespace {

// The buttons that run the command's work (Cancel and Close end it without).
bool IsRunButton(const std::string& name)
{
    ON_wString w(name.c_str());
    return w.CompareNoCase(u"OK") == 0 || w.CompareNoCase(u"Apply") == 0 || w.CompareNoCase(u"Preview") == 0;
}

}  // namespace

// The loop all getters share. It reads one item at a time until one answers the prompt, a cancel
// is asked for or input runs out. Items that belong to something else, such as dialog buttons or
// the cursor, are passed on and the wait continues. A refused item is logged and does not end the
// wait either.
CRhinoGet::result CRhinoGet::Wait()
{
    m_answered_option = -1;
    m_result = cancel;
    // The frame stands for this one wait, and cancel requests are looked up by it. The local
    // struct closes the frame on every way out, through each return as well as an exception.
    const size_t frame = zh::detail::BeginWait(this);
    struct EndWait {
        size_t frame;
        ~EndWait() { zh::detail::EndWait(frame); }
    } endWait{frame};
    for (;;) {
        // Asked at the head of every turn because many cases below end in continue: a dialog
        // button or menu entry they trigger may have cancelled this wait.
        if (zh::detail::CancelRequested(frame)) return m_result = cancel;
        zh::InputItem item;
        if (!zh::NextInputItem(item)) {
            // Name the macro and its last line, so the author sees where it
            // ran out.
            const std::string where = zh::CurrentInputDriver().LastWhere();
            const std::string prompt = CommandPrompt().ToUtf8();
            zh::LogInput((where.empty() ? std::string() : where + ": ") +
                         "no more input while the prompt \"" + prompt.substr(0, 80) + "\" waits; cancelled");
            // A command that answers the cancelled prompt by asking again
            // would find no input again, and again, without end: when input
            // runs out twice with nothing read between, its dialog is
            // cancelled too. (Once, the command stays open for whoever
            // drives it next.)
            zh::DialogTarget* dialog = zh::InnermostDialogTarget();
            // The first time input runs out the count goes to 1 and only the prompt is cancelled;
            // a second time in a row makes it 2 and the dialog gets a Cancel as well.
            if (dialog && ++dialog->exhaustedInARow >= 2) {
                zh::InputItem cancelItem;
                cancelItem.kind = zh::InputKind::Dialog;
                cancelItem.name = "Cancel";
                cancelItem.source = "script";
                zh::DeliverDialogItem(cancelItem);
            }
            return m_result = cancel;
        }
        // Any item that was read starts the count again, even one refused further down.
        if (zh::DialogTarget* dialog = zh::InnermostDialogTarget()) dialog->exhaustedInARow = 0;
        std::string why;
        // Starts as Refused so that a case which sets only why, such as an option given to a
        // prompt without options, is logged as refused.
        Take t = Take::Refused;
        switch (item.kind) {
        case zh::InputKind::Cancel:
            return m_result = cancel;
        case zh::InputKind::Script:
            zh::LogInput(item, "a prompt waits; the script is refused");
            continue;
        case zh::InputKind::Idle:
            zh::LogInput(item, "a prompt waits; no idle time now");
            continue;
        case zh::InputKind::Dialog:
            // OK, Apply or Preview while picks wait for Enter would end or run
            // the command without them, silently: refused, so the macro says
            // where its Enter is missing.
            if (UntakenPicks() > 0 && IsRunButton(item.name)) {
                zh::RefuseMacroLine(item, "the selection holds " + std::to_string(UntakenPicks()) +
                                              " picks not taken yet; give enter before the button");
                continue;
            }
            zh::DeliverDialogItem(item);
            continue;
        case zh::InputKind::Set:
        case zh::InputKind::Box:
            zh::DeliverDialogItem(item);
            continue;
        case zh::InputKind::Cursor:
            zh::MoveCursor(item);
            continue;
        case zh::InputKind::Menu:
            // The answer of a popup that a key or click opens while the
            // prompt waits.
            zh::LoadMenuChoice(item);
            continue;
        case zh::InputKind::Screenshot:
            // A picture while a prompt waits shows what the command previews.
            zh::TakeScreenshot(item);
            continue;
        case zh::InputKind::Action:
            // A person may click a menu entry or tool button while a prompt
            // waits; what its command does then (a script it runs is
            // refused, a cancel it asks for ends this wait) is the host's.
            zh::TriggerAction(item);
            continue;
        case zh::InputKind::Select:
            zh::LogInput(item, "a prompt waits; objects are selected before a command");
            continue;
        case zh::InputKind::Answer:
            zh::LogInput(item, "no message box waits for an answer; dropped");
            continue;
        case zh::InputKind::Enter:
            t = TakeEnter(why);
            break;
        case zh::InputKind::Option:
            if (m_options.empty()) {
                why = "this prompt has no options";
            } else {
                t = TakeOption(item.name, item.value, why);
            }
            break;
        // A number that arrives already parsed. If the prompt takes no numbers, the getter's own
        // TakeItem decides about it.
        case zh::InputKind::Number:
            if (m_accept_number) {
                m_number = item.number;
                m_result = number;
                t = Take::Done;
            } else {
                t = TakeItem(item, why);
            }
            break;
        case zh::InputKind::Token:
            t = TakeToken(item, why);
            break;
        default:
            t = TakeItem(item, why);
            break;
        }
        // A callback run while the item was taken may have asked to cancel.
        if (zh::detail::CancelRequested(frame)) return m_result = cancel;
        if (t == Take::Done) return m_result;
        if (t == Take::Refused) zh::LogInput(item, why.empty() ? std::string("refused") : why);
    }
}

// CRhinoGetPoint --------------------------------------------------------------

CRhinoGetPoint::CRhinoGetPoint() = default;

// Sets the mode each time, since the same getter may have asked for a rectangle before and
// TakeItem branches on it. The view stays null until a point is taken. Neither parameter has an
// effect.
CRhinoGet::result CRhinoGetPoint::GetPoint(void*, bool)
{
    m_mode = Mode::Point;
    m_view = nullptr;
    return Wait();
}

// Reports no object for any point; the caller's component index is reset so that it holds no value
// from an earlier call.
const CRhinoObject* CRhinoGetPoint::PointOnObject(ON_COMPONENT_INDEX* component_index) const
{
    if (component_index) *component_index = ON_COMPONENT_INDEX();
    return nullptr;
}

// Does nothing by itself. A command overrides it to follow the pointer; TakeItem calls it once for
// each point it takes.
void CRhinoGetPoint::OnMouseMove(CRhinoViewport&, UINT, const ON_3dPoint&, const POINT*) {}

// Starts a drag. With a corner given only the release is still needed; without one a press sets it
// first. A null view means the active view.
CRhinoGet::result CRhinoGetPoint::Get2dRectangle(CRhinoView* view, const POINT* corner, bool bCentered, int,
                                                 bool bClampToView, const char16_t* second_prompt)
{
    m_mode = Mode::Rectangle;
    m_view = view ? view : RhinoApp().ActiveView();
    m_have_corner = corner != nullptr;
    if (corner) m_corner = *corner;
    m_centered = bCentered;
    m_clamp = bClampToView;
    m_second_prompt = ON_wString(second_prompt);
    // The host asks for the first corner in its own words when the command
    // gave no prompt.
    if (CommandPrompt().IsEmpty()) SetCommandPrompt(u"Pick the first corner of the rectangle");
    // Emptied before the wait, so after a cancel the rectangle of an earlier call is not left
    // behind.
    m_rect = RECT{0, 0, 0, 0};
    return Wait();
}

// In rectangle mode this follows the drag across calls: press stores m_corner, moves are accepted
// without effect, release finishes. m_have_corner carries the state between items. In point mode a
// single item is enough.
CRhinoGet::Take CRhinoGetPoint::TakeItem(const zh::InputItem& item, std::string& why)
{
    if (m_mode == Mode::Rectangle) {
        if (item.kind != zh::InputKind::Mouse || item.mouseButton != zh::MouseButton::Left) {
            why = "a rectangle is dragged with the left mouse button";
            return Take::Refused;
        }
        if (!m_view) {
            why = "no view to draw a rectangle in";
            return Take::Refused;
        }
        POINT p{item.x, item.y};
        if (m_clamp) {
            RECT client;
            m_view->GetClientRect(&client);
            // Pulled to the edge rather than refused: in a client area 800 wide an x of 900
            // becomes 800 and an x of -20 becomes 0.
            p.x = std::min(std::max(p.x, client.left), client.right);
            p.y = std::min(std::max(p.y, client.top), client.bottom);
        }
        if (item.mouseAction == zh::MouseAction::Move) return Take::Continue;
        if (item.mouseAction == zh::MouseAction::Down) {
            if (m_have_corner) {
                why = "the first corner is given already";
                return Take::Refused;
            }
            m_corner = p;
            m_have_corner = true;
            return Take::Continue;
        }
        if (item.mouseAction != zh::MouseAction::Up || !m_have_corner) {
            why = "press the button at the first corner first";
            return Take::Refused;
        }
        POINT a = m_corner;
        if (m_centered) {
            // The stored corner is the centre here, so the opposite corner is the release point
            // mirrored through it. Centre (100, 80) and release (130, 100) give (70, 60), and the
            // rectangle runs from there to (130, 100).
            a.x = 2 * m_corner.x - p.x;
            a.y = 2 * m_corner.y - p.y;
        }
        // Sorted, so left is not greater than right and top not greater than bottom, whichever way
        // the drag went.
        RECT r{std::min(a.x, p.x), std::min(a.y, p.y), std::max(a.x, p.x), std::max(a.y, p.y)};
        if (r.left == r.right || r.top == r.bottom) {
            why = "the rectangle is empty";
            // A press and release on one spot ends here. Without centring the corner is forgotten
            // and a new press must set it; a centre is kept, so another release is enough.
            if (!m_centered) m_have_corner = false;
            return Take::Refused;
        }
        m_rect = r;
        SetResult(rect2d);
        return Take::Done;
    }
    double p[3];
    if (item.kind == zh::InputKind::Point) {
        p[0] = item.point[0];
        p[1] = item.point[1];
        p[2] = item.point[2];
    } else if (item.kind != zh::InputKind::Token || !zh::ParseMacroPoint(item.text, p)) {
        if (item.kind == zh::InputKind::Key || item.kind == zh::InputKind::Mouse) {
            return CRhinoGet::TakeItem(item, why);
        }
        why = "a point is asked for";
        return Take::Refused;
    }
    const ON_3dPoint point(p[0], p[1], p[2]);
    m_view = RhinoApp().ActiveView();
    // Gives an override the pointer move that would come before a click, so what it works out for
    // the point is up to date when the wait ends. It runs before m_point is set, and an override
    // must accept a null POINT here.
    if (m_view) OnMouseMove(m_view->ActiveViewport(), 0, point, nullptr);
    m_point = point;
    // Qualified because the local variable point hides the result of the same name.
    SetResult(CRhinoGet::point);
    return Take::Done;
}

// CRhinoGetObject -------------------------------------------------------------

CRhinoGetObject::CRhinoGetObject() = default;

// Only the first flag counts; GetObjects reads it when it starts, so it must be set before that
// call.
void CRhinoGetObject::EnablePreSelect(bool bEnable, bool)
{
    m_preselect = bEnable;
}

// Accepts everything. An override is asked only after PassesFilters has agreed, and a false keeps
// the object out of both the preselection and the picks.
bool CRhinoGetObject::CustomGeometryFilter(const CRhinoObject*, const ON_Geometry*, ON_COMPONENT_INDEX) const
{
    return true;
}

// Called after each pick that leaves the prompt waiting, with the pick's index. An override that
// returns true has taken the pick, which GetObjects' caller then finds counted in m_handed_over.
bool CRhinoGetObject::OnPickWaiting(int)
{
    return false;
}

const CRhinoObjRef& CRhinoGetObject::Object(int index) const
{
    // An index out of range gets one shared empty reference, so the caller receives a valid C++
    // reference in any case. A reference to a real pick lasts until the next GetObjects clears the
    // list.
    static const CRhinoObjRef none;
    if (index < 0 || index >= ObjectCount()) return none;
    return m_picked[static_cast<size_t>(index)].ref;
}

bool CRhinoGetObject::SelectionPoint(int index, ON_3dPoint& point) const
{
    // False for a preselected object, which has no pick point, and for a pick given without a
    // position; point is then left unchanged.
    if (index < 0 || index >= ObjectCount() || !m_picked[static_cast<size_t>(index)].hasPoint) return false;
    point = m_picked[static_cast<size_t>(index)].point;
    return true;
}

// Tests the type filter, first for a whole object, then for each kind of component. A filter of 0
// asks for no particular type. When it says no, why holds the reason to log.
bool CRhinoGetObject::PassesFilters(const CRhinoObject* object, const ON_COMPONENT_INDEX& ci, std::string& why) const
{
    const unsigned int mask = m_filter;
    const ON_Brep* brep = ON_Brep::Cast(object->Geometry());
    switch (ci.m_type) {
    case ON_COMPONENT_INDEX::invalid_type: {
        if (mask == 0) return true;
        const unsigned int type = static_cast<unsigned int>(object->ObjectType());
        if (brep) {
            // A brep is judged by its faces and not by its object type: a box with six faces
            // passes the polysurface filter but not the surface filter, while a brep with one face
            // passes either.
            if ((mask & polysrf_object) || ((mask & surface_object) && brep->m_F.Count() == 1)) return true;
        } else if (type & mask) {
            if (type == curve_object && (m_attribute_filter & wire_curve)) return true;
            return true;
        }
        why = "the object's type is not asked for";
        return false;
    }
    case ON_COMPONENT_INDEX::brep_face:
        if (mask == 0 || (mask & surface_object)) return true;
        why = "faces are not asked for";
        return false;
    case ON_COMPONENT_INDEX::brep_edge:
    case ON_COMPONENT_INDEX::brep_trim:
        // Comes before the mask test, so with wire_curve set edges are refused even when the type
        // filter is 0.
        if (m_attribute_filter & wire_curve) {
            why = "only curves that are not edges are asked for";
            return false;
        }
        if (mask == 0 || (mask & (curve_object | edge_filter))) return true;
        why = "edges are not asked for";
        return false;
    case ON_COMPONENT_INDEX::brep_vertex:
        if (mask == 0 || (mask & (point_object | polyvertex_filter))) return true;
        why = "vertices are not asked for";
        return false;
    default:
        why = "this kind of component is not asked for";
        return false;
    }
}

// A pick is the object together with the component, so two edges of one brep are two picks, and a
// whole object differs from any of its parts.
bool CRhinoGetObject::IsPicked(const CRhinoObject* object, const ON_COMPONENT_INDEX& ci) const
{
    for (const Picked& p : m_picked) {
        if (p.ref.Object() == object && p.ref.GeometryComponentIndex() == ci) return true;
    }
    return false;
}

void CRhinoGetObject::Add(const CRhinoObject* object, const ON_COMPONENT_INDEX& ci, const ON_3dPoint* at)
{
    Picked p;
    p.ref = ci.m_type == ON_COMPONENT_INDEX::invalid_type ? CRhinoObjRef(object) : CRhinoObjRef(object, ci);
    // Null for preselected objects and for picks without a position; hasPoint then keeps its
    // default and SelectionPoint answers false.
    if (at) {
        p.hasPoint = true;
        p.point = *at;
        p.ref.SetPickPointParameters(*at);
    }
    m_picked.push_back(p);
}

// Tries the current selection first, if that is enabled, and waits for picks only when it does not
// suffice. A maximum of 0 sets no upper limit.
CRhinoGet::result CRhinoGetObject::GetObjects(int minimum_number, int maximum_number)
{
    m_min = std::max(0, minimum_number);
    m_max = std::max(0, maximum_number);
    // A maximum below the minimum could not be met, so it is raised: (3, 1) is treated as (3, 3).
    if (m_max > 0 && m_max < m_min) m_max = m_min;
    m_picked.clear();
    m_handed_over = 0;
    m_preselected = false;
    if (m_preselect) {
        if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
            const std::vector<CRhinoObject*> table = doc->ObjectTable();
            for (const CRhinoObject* obj : table) {
                if (m_max > 0 && ObjectCount() >= m_max) break;
                std::string why;
                // These two states take the object as a whole. For any other state its selected
                // components are looked at one by one.
                if (obj->IsSelected() == 1 || obj->IsSelected() == 2) {
                    const ON_COMPONENT_INDEX whole;
                    if (PassesFilters(obj, whole, why) && CustomGeometryFilter(obj, obj->Geometry(), whole)) {
                        Add(obj, whole, nullptr);
                    }
                    continue;
                }
                ON_SimpleArray<ON_COMPONENT_INDEX> components;
                obj->GetSelectedSubObjects(components);
                for (int i = 0; i < components.Count(); ++i) {
                    if (m_max > 0 && ObjectCount() >= m_max) break;
                    const ON_COMPONENT_INDEX ci = components[i];
                    const ON_Brep* brep = ON_Brep::Cast(obj->Geometry());
                    // A component of a brep is shown to the filter as its own geometry; other
                    // objects pass their whole geometry along with the component index.
                    const ON_Geometry* g = brep ? brep->BrepComponent(ci) : obj->Geometry();
                    if (PassesFilters(obj, ci, why) && CustomGeometryFilter(obj, g, ci)) Add(obj, ci, nullptr);
                }
            }
        }
        // Enough was selected, so the prompt is skipped. If not, what was found stays in m_picked
        // and counts: with a minimum of 3 and two preselected, one more pick and an Enter complete
        // the set.
        if (ObjectCount() > 0 && ObjectCount() >= m_min) {
            m_preselected = true;
            SetResult(object);
            return object;
        }
    }
    const result r = Wait();
    if (r == cancel) {
        // A cancelled getter holds no objects, not even the preselected ones. After any other
        // result the picks stay until the next call.
        m_picked.clear();
        m_handed_over = 0;
    }
    return r;
}

// Enter ends the picking. With no picks it answers nothing, whatever the minimum is and without
// asking m_accept_nothing; with some but too few it is refused and the picks are kept.
CRhinoGet::Take CRhinoGetObject::TakeEnter(std::string& why)
{
    if (m_picked.empty()) {
        SetResult(nothing);
        return Take::Done;
    }
    if (ObjectCount() < m_min) {
        why = "at least " + std::to_string(m_min) + " objects are asked for";
        return Take::Refused;
    }
    SetResult(object);
    return Take::Done;
}

// Takes one pick. All checks come before Add and the selection call, so a refused pick changes
// neither the list nor what is selected in the document.
CRhinoGet::Take CRhinoGetObject::TakeItem(const zh::InputItem& item, std::string& why)
{
    if (item.kind == zh::InputKind::Key || item.kind == zh::InputKind::Mouse) {
        // The views' hook sees them (key picks, handles); the getter waits on.
        return CRhinoGet::TakeItem(item, why);
    }
    if (item.kind != zh::InputKind::Pick) {
        why = "objects are asked for";
        return Take::Refused;
    }
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (!doc) {
        why = "no document";
        return Take::Refused;
    }
    const CRhinoObject* obj = nullptr;
    // The lengths of a UUID in text: 32 hex digits with 4 hyphens make 36, and braces make it 38.
    // Text of that length which leads to no object is still tried as a name below.
    if (item.object.size() == 36 || item.object.size() == 38) {
        const ON_UUID id = ON_UuidFromString(item.object.c_str());
        if (!ON_UuidIsNil(id)) obj = CRhinoObject::FromId(doc->RuntimeSerialNumber(), id);
    }
    if (!obj) {
        const ON_wString name(item.object.c_str());
        for (const CRhinoObject* o : doc->ObjectTable()) {
            // Names must match exactly, case included, and the first object in table order wins
            // when several share a name.
            if (!o->IsDeleted() && o->Attributes().Name() == name) {
                obj = o;
                break;
            }
        }
    }
    if (!obj) {
        why = "no object \"" + item.object.substr(0, 60) + "\" in the document";
        return Take::Refused;
    }
    ON_COMPONENT_INDEX ci;
    if (item.component != zh::PickComponent::None) {
        // The cast carries the number over unchanged, so the values of PickComponent must stay
        // equal to those of ON_COMPONENT_INDEX::TYPE. Without a component ci keeps its default,
        // which means the whole object.
        ci = ON_COMPONENT_INDEX(static_cast<ON_COMPONENT_INDEX::TYPE>(item.component), item.componentIndex);
        if (!obj->HasComponent(ci)) {
            why = "the object has no such component";
            return Take::Refused;
        }
    }
    if (!obj->IsSelectable(true)) {
        why = "the object cannot be selected (hidden or locked)";
        return Take::Refused;
    }
    if (IsPicked(obj, ci)) {
        why = "picked already";
        return Take::Refused;
    }
    if (!PassesFilters(obj, ci, why)) return Take::Refused;
    const ON_Brep* brep = ON_Brep::Cast(obj->Geometry());
    // The filter sees the face, edge or vertex itself for a brep component, as it does for
    // preselected ones.
    const ON_Geometry* g = (brep && ci.m_type != ON_COMPONENT_INDEX::invalid_type) ? brep->BrepComponent(ci)
                                                                                    : obj->Geometry();
    if (!CustomGeometryFilter(obj, g, ci)) {
        why = "refused by the command's filter";
        return Take::Refused;
    }
    ON_3dPoint at;
    if (item.hasAt) at = ON_3dPoint(item.at[0], item.at[1], item.at[2]);
    Add(obj, ci, item.hasAt ? &at : nullptr);
    if (ci.m_type == ON_COMPONENT_INDEX::invalid_type) {
        // Selects what was picked in the document too, as a click in a view would.
        obj->Select(true, true, false);
    } else {
        obj->SelectSubObject(ci, true, true, false);
    }
    // The last allowed pick ends the wait without an Enter: GetObjects(1, 1) returns on the first
    // one. OnPickWaiting is not called for that pick.
    if (m_max > 0 && ObjectCount() >= m_max) {
        SetResult(object);
        return Take::Done;
    }
    if (OnPickWaiting(ObjectCount() - 1)) ++m_handed_over;
    return Take::Continue;
}

// CRhinoGetOption and CRhinoGetString ----------------------------------------

CRhinoGet::result CRhinoGetOption::GetOption()
{
    return Wait();
}

CRhinoGet::result CRhinoGetString::GetString()
{
    // Emptied first, so a cancelled prompt does not leave the string of an earlier call.
    m_string.Empty();
    return Wait();
}

// Takes the text as it stands, leading marks included. A token gets here only after TakeToken has
// tried it as Enter, an option and a number, so the word "Enter" can be a string answer only as a
// String item. Keys and mouse input are refused here and not passed on.
CRhinoGet::Take CRhinoGetString::TakeItem(const zh::InputItem& item, std::string& why)
{
    if (item.kind != zh::InputKind::String && item.kind != zh::InputKind::Token) {
        why = "a string is asked for";
        return Take::Refused;
    }
    m_string = ON_wString(item.text.c_str());
    SetResult(string);
    return Take::Done;
}
