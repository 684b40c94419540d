/*
 * Lets macro items drive a dialog without a real window: OnDialogItem sorts an item into a button
 * press, a click on a selection box or a value edit. The last two find the parameter group of the
 * dialog on show, check the request, and either refuse it with a logged reason or carry it out and
 * report the change as a widget would. Items are taken while the object is registered with the
 * host, which the constructor, SetVisible and the destructor look after. Window calls and the
 * items acted on go into one record, in order.
 */
#include "interaction/commands/HevKrUiDlgHeadless.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "framework/HevKrParUIValue.h"
#include "platform/host/base/opennurbs_string.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

HevKrUiDlgHeadless::HevKrUiDlgHeadless(HevKrUiDlgBase* presenter) : m_presenter(presenter) {
    zh::RegisterDialogTarget(this);
    // The flag follows the registration from here on; SetVisible reads it so that a first show
    // does not register the window twice.
    m_registered = true;
}

// The host was handed a raw pointer, so it has to give it up before the object goes. This runs
// whatever m_registered says.
HevKrUiDlgHeadless::~HevKrUiDlgHeadless() { zh::UnregisterDialogTarget(this); }

HevKrUiDlgHeadless* HevKrUiDlgHeadless::Install(HevKrUiDlgBase& presenter) {
    auto window = std::make_unique<HevKrUiDlgHeadless>(&presenter);
    // The raw pointer is taken before the move, since the unique_ptr is null afterwards.
    HevKrUiDlgHeadless* raw = window.get();
    presenter.SetInterface(std::move(window));
    return raw;
}

// Registration follows changes of visibility, not each call. A new window is registered but not
// visible, so a hide before the first show leaves it registered; show then hide unregisters it,
// and the next show registers it again.
void HevKrUiDlgHeadless::SetVisible(bool visible) {
    if (visible && !m_registered) {
        zh::RegisterDialogTarget(this);
        m_registered = true;
    } else if (!visible && m_visible && m_registered) {
        zh::UnregisterDialogTarget(this);
        m_registered = false;
    }
    // Set after the tests above, which need the visibility from before this call.
    m_visible = visible;
    m_record.emplace_back(visible ? "show" : "hide");
}

void HevKrUiDlgHeadless::SetEnabled(bool enabled) {
    m_enabled = enabled;
    m_record.emplace_back(enabled ? "enable" : "disable");
}

void HevKrUiDlgHeadless::Raise() {
    ++m_raises;
    m_record.emplace_back("raise");
}

// Answers whether the item was acted on. Without a presenter no branch is taken and the answer is
// false.
bool HevKrUiDlgHeadless::OnDialogItem(const zh::InputItem& item) {
    if (item.kind == zh::InputKind::Set && m_presenter != nullptr) {
        return SetValue(item);
    }
    if (item.kind == zh::InputKind::Box && m_presenter != nullptr) {
        return ClickBox(item);
    }
    if (item.kind != zh::InputKind::Dialog || m_presenter == nullptr) {
        return false;
    }
    HevKrUiDlgButton button;
    // An unknown button name is answered false with nothing logged or recorded, unlike the
    // refusals of box and set items.
    if (!HevKrUiDlgBase::ButtonFromName(item.name, button)) {
        return false;
    }
    // Recorded before the press is posted, so the record holds the button even when PostButton
    // answers false.
    m_record.push_back("button " + item.name);
    return m_presenter->PostButton(button);
}

namespace {

// Changes the ASCII letters only, whatever the locale, so "TRUE" becomes "true" and the bytes of
// other UTF-8 characters stay as they are.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

HevKrWString WideFromUtf8(const std::string& text) {
    const std::u16string wide = zh::Utf8ToUtf16(text);
    // The length is in UTF-16 units, not in bytes of the source or in characters.
    return HevKrWString(wide.c_str(), static_cast<int>(wide.size()));
}

}  // namespace

namespace {

// Logs why the input item is refused; false, the item's answer.
bool RefuseInput(const zh::InputItem& item, const std::string& why) {
    zh::LogInput(item, why);
    return false;
}

// The parameter group of the dialog the presenter shows; null when it shows
// no dialog model.
HevKrRefPtr<HevKrParUI> PresentedGroup(const HevKrUiDlgBase* presenter) {
    // A dialog of another type, or none, makes the cast null, and the callers then refuse the item
    // instead of failing.
    auto* root = dynamic_cast<HevKrUIDialogRoot*>(presenter->GetDialog());
    HevKrUIDialogModel* dialog = root != nullptr ? root->GetDialogModel() : nullptr;
    return HevKrRefPtr<HevKrParUI>(dialog != nullptr ? dialog->GetGroup() : nullptr);
}

// What a click on a selection's box does: its picks cleared, it starts over
// with a new pick. The update publishes into listeners that may drop the
// last other reference to the input.
void RestartSelection(HevKrParUISelInfo* selection) {
    HevKrRefPtr<HevKrParUISelInfo> held(selection);
    held->RemoveAllBRepAccesses();
    // The cleared picks are reported before the new pick is requested, so listeners have dealt
    // with the empty selection by then.
    held->UpdateDependencies(held->GetFirstId(), true);
    held->RequestSelectionNow();
}

}  // namespace

// Checks in order that there is a group, that the name is a selection and that it is enabled;
// nothing is recorded or changed until all three hold.
bool HevKrUiDlgHeadless::ClickBox(const zh::InputItem& item) {
    auto refuse = [&item](const std::string& why) { return RefuseInput(item, why); };
    HevKrRefPtr<HevKrParUI> group = PresentedGroup(m_presenter);
    if (!group) {
        return refuse("the dialog has no selection boxes");
    }
    HevKrRefPtr<HevKrParBase> found;
    group->FindParameter(WideFromUtf8(item.name), found);
    // The cast gives null both for a missing name and for a parameter of another type; the refusal
    // below tells the two apart by looking at found.
    auto* selection = dynamic_cast<HevKrParUISelInfo*>(found.Get());
    if (selection == nullptr) {
        return refuse(found ? "\"" + item.name + "\" is no selection" : "no selection \"" + item.name + "\"");
    }
    if (!selection->IsEnabled()) {
        return refuse("\"" + item.name + "\" is disabled");
    }
    m_record.push_back("box " + item.name);
    // The box window has the first go. When there is none, or it answers false, the selection is
    // restarted directly.
    if (m_boxWindow != nullptr && m_boxWindow->ClickSelectionBox(item.name)) {
        return true;
    }
    RestartSelection(selection);
    return true;
}

// Finds the parameter by name, converts the text by the parameter's kind, writes it, and reports
// it when it differs from before. A refusal over the name, the state or the text comes before
// anything is written.
bool HevKrUiDlgHeadless::SetValue(const zh::InputItem& item) {
    auto refuse = [&item](const std::string& why) { return RefuseInput(item, why); };
    HevKrRefPtr<HevKrParUI> group = PresentedGroup(m_presenter);
    if (!group) {
        return refuse("the dialog has no values to set");
    }
    // "Name[row]" sets one row of a list value, as an edit in a table's cell
    // does: the row's entry is written and the list reports its change.
    std::string name = item.name;
    // Stays -1 for a name without brackets; zero and up means one row of a list.
    int row = -1;
    if (const std::size_t open = name.find('['); open != std::string::npos && !name.empty() && name.back() == ']') {
        // For "Name[12]" the size is 8 and open is 4, so this takes 2 characters from position 5,
        // "12". As the last character is ']', the '[' lies before it and the length cannot fall
        // below zero.
        const std::string digits = name.substr(open + 1, name.size() - open - 2);
        double number = 0.0;
        // Refuses "Name[]", "Name[-1]" and "Name[1.5]"; the upper limit keeps the cast to int
        // below within range.
        if (digits.empty() || !zh::ParseMacroNumber(digits, number) || number < 0.0 || number != std::floor(number) ||
            number > 1e9) {
            return refuse("\"" + item.name + "\" has no row number in its brackets");
        }
        row = static_cast<int>(number);
        name = name.substr(0, open);
    }
    // Keeps a reference to the parameter until the method returns, so the raw pointers cast from
    // it stay valid while listeners run.
    HevKrRefPtr<HevKrParBase> found;
    group->FindParameter(WideFromUtf8(name), found);
    // A row item leaves here even when nothing was found; SetListRow gets null then and refuses
    // it.
    if (row >= 0) {
        return SetListRow(item, name, row, dynamic_cast<HevKrParUIValue*>(found.Get()));
    }
    // Selections are tried before plain values because they take one word, "pick" in any case, and
    // no data.
    if (auto* selection = dynamic_cast<HevKrParUISelInfo*>(found.Get())) {
        if (Lower(item.value) != "pick") {
            return refuse("\"" + item.name + "\" is a selection: set it to pick");
        }
        if (!selection->IsEnabled()) {
            return refuse("\"" + item.name + "\" is disabled");
        }
        m_record.push_back("set " + item.name);
        RestartSelection(selection);
        return true;
    }
    auto* value = dynamic_cast<HevKrParUIValue*>(found.Get());
    if (value == nullptr) {
        return refuse("the dialog has no value \"" + item.name + "\"");
    }
    if (!value->IsEnabled()) {
        return refuse("\"" + item.name + "\" is disabled");
    }
    // The widget's range; a range that is not a range checks nothing.
    auto inRange = [value](double v) {
        const double low = value->GetMinimum();
        const double high = value->GetMaximum();
        // With limits 1 and 0, or a NaN limit, any number passes; with 0 and 10 both ends are
        // accepted and 10.5 is not.
        if (std::isnan(low) || std::isnan(high) || low > high) {
            return true;
        }
        return v >= low && v <= high;
    };
    auto rangeText = [value]() {
        return "[" + std::to_string(value->GetMinimum()) + ", " + std::to_string(value->GetMaximum()) + "]";
    };
    // Each case works this out before its setter runs, since the old value is gone afterwards.
    bool changed = false;
    switch (value->GetCategory()) {
        case HevKrParKindBool: {
            const std::string v = Lower(item.value);
            bool on = false;
            if (v == "true" || v == "on" || v == "1") {
                // The words for false need no assignment, as the flag starts out false; a word
                // from neither set is refused.
                on = true;
            } else if (v != "false" && v != "off" && v != "0") {
                return refuse("\"" + item.name + "\" takes true or false");
            }
            changed = value->GetBool() != on;
            value->SetBool(on);
            break;
        }
        case HevKrParKindInt: {
            double number = 0.0;
            // The limit is tested on the double, before the cast, because casting a number that
            // int cannot hold is undefined. 3.5 fails the floor test, and so does NaN, which
            // equals nothing.
            if (!zh::ParseMacroNumber(item.value, number) || number != std::floor(number) ||
                std::fabs(number) > 2147483647.0) {
                return refuse("\"" + item.name + "\" takes a whole number");
            }
            if (!inRange(number)) {
                return refuse("\"" + item.name + "\" takes a number in " + rangeText());
            }
            changed = value->GetInt() != static_cast<int>(number);
            value->SetInt(static_cast<int>(number));
            break;
        }
        case HevKrParKindDouble: {
            double number = 0.0;
            if (!zh::ParseMacroNumber(item.value, number)) {
                return refuse("\"" + item.name + "\" takes a number");
            }
            if (!inRange(number)) {
                return refuse("\"" + item.name + "\" takes a number in " + rangeText());
            }
            // An exact comparison with no tolerance, so the smallest difference counts as an edit.
            changed = value->GetDouble() != number;
            value->SetDouble(number);
            break;
        }
        case HevKrParKindWString: {
            const HevKrWString text = WideFromUtf8(item.value);
            changed = !(value->GetWString() == text);
            value->SetWString(text);
            break;
        }
        case HevKrParKindString: {
            // A text held as bytes (a command path of a key or a menu slot).
            const HevKrString text(item.value.c_str());
            // Taken before the write, both to see whether the text differs and to recognise it if
            // it is put back.
            const HevKrString before = value->GetString();
            changed = !(before == text);
            value->SetString(text);
            // This kind reports its change here rather than after the switch, because the answer
            // depends on what the listeners leave in the value.
            if (changed) {
                value->UpdateDependencies(value->GetFirstId(), true);
                // The controller puts the old text back when it refuses one
                // (a path that names no command): the macro hears so.
                if (value->GetString() == before) {
                    return refuse("\"" + item.name + "\" was not taken; it keeps \"" +
                                  std::string(before.GetData(), static_cast<std::size_t>(before.GetLength())) + "\"");
                }
                // The change has been reported already; clearing the flag stops a second report
                // after the switch.
                changed = false;
            }
            break;
        }
        default:
            // List kinds named without a row end here too, as no case above handles them.
            return refuse("no widget sets \"" + item.name + "\" from text");
    }
    // Values that were already as asked are recorded as well; only refused items leave no trace
    // here.
    m_record.push_back("set " + item.name);
    // As a widget reports its edit: through the list that holds the value,
    // so that a value of a nested group (the direction choices of a
    // "...GeoCtl" group) reaches that group's listeners, and a value of the
    // dialog group the controller. A widget given the value it shows
    // reports nothing (a spin box emits no change), so neither does this
    // window: the dialog's result stays up to date, and an OK after it
    // takes what the last build made.
    if (changed) {
        value->UpdateDependencies(value->GetFirstId(), true);
    }
    return true;
}

// Copies the whole list out, replaces one entry and writes the list back: with rows 4, 5, 6 an
// item "Name[1]=9" leaves 4, 9, 6. Rows count from zero, and the list never grows or shrinks. The
// value's minimum and maximum are not consulted.
bool HevKrUiDlgHeadless::SetListRow(const zh::InputItem& item, const std::string& name, int row,
                                    HevKrParUIValue* value) {
    auto refuse = [&item](const std::string& why) { return RefuseInput(item, why); };
    if (value == nullptr) {
        return refuse("the dialog has no value \"" + name + "\"");
    }
    if (!value->IsEnabled()) {
        return refuse("\"" + name + "\" is disabled");
    }
    // The caller passes only rows of zero and up, so the conversion keeps the number.
    const std::size_t at = static_cast<std::size_t>(row);
    auto outOfRange = [&](std::size_t size) {
        return refuse("\"" + name + "\" has " + std::to_string(size) + " rows, no row " + std::to_string(row));
    };
    bool changed = false;
    switch (value->GetCategory()) {
        case HevKrParKindBools: {
            std::vector<bool> rows = value->GetBools();
            // The row is checked before the text, so a bad row with bad text is refused for the
            // row. A list of 3 rows takes 0 to 2, and an empty list takes none.
            if (at >= rows.size()) return outOfRange(rows.size());
            const std::string v = Lower(item.value);
            if (v != "true" && v != "on" && v != "1" && v != "false" && v != "off" && v != "0") {
                return refuse("the rows of \"" + name + "\" take true or false");
            }
            // The test above let through six words only, so whatever is not a word for true here
            // is one for false.
            const bool on = v == "true" || v == "on" || v == "1";
            changed = rows[at] != on;
            rows[at] = on;
            value->SetBools(rows);
            break;
        }
        case HevKrParKindInts: {
            std::vector<std::int32_t> rows = value->GetInts();
            if (at >= rows.size()) return outOfRange(rows.size());
            double number = 0.0;
            // The same whole-number test as for a single integer; it keeps the cast to 32 bits
            // defined.
            if (!zh::ParseMacroNumber(item.value, number) || number != std::floor(number) ||
                std::fabs(number) > 2147483647.0) {
                return refuse("the rows of \"" + name + "\" take whole numbers");
            }
            changed = rows[at] != static_cast<std::int32_t>(number);
            rows[at] = static_cast<std::int32_t>(number);
            value->SetInts(rows);
            break;
        }
        case HevKrParKindDoubles: {
            std::vector<double> rows = value->GetDoubles();
            if (at >= rows.size()) return outOfRange(rows.size());
            double number = 0.0;
            if (!zh::ParseMacroNumber(item.value, number)) {
                return refuse("the rows of \"" + name + "\" take numbers");
            }
            changed = rows[at] != number;
            rows[at] = number;
            value->SetDoubles(rows);
            break;
        }
        case HevKrParKindWStrings: {
            std::vector<HevKrWString> rows = value->GetWStrings();
            if (at >= rows.size()) return outOfRange(rows.size());
            const HevKrWString text = WideFromUtf8(item.value);
            changed = !(rows[at] == text);
            rows[at] = text;
            value->SetWStrings(rows);
            break;
        }
        default:
            // A single value addressed with brackets ends here.
            return refuse("\"" + name + "\" is no list of rows");
    }
    // The record keeps the item's full name, brackets included.
    m_record.push_back("set " + item.name);
    if (changed) {
        // One report covers the whole list; it does not say which row changed.
        value->UpdateDependencies(value->GetFirstId(), true);
    }
    return true;
}
