/*
 * Builds a context menu from frames whose items are registered under integer ids in one model
 * shared by the whole menu. A frame keeps its entries in order, each owning a consecutive run of
 * ids, and its children are the elements that carry the parameters. State flows from an element
 * through its frame to the model by id; a choice flows back as an event that each subscribed frame
 * compares with its own runs. Entries may be added before or after a frame is attached, since
 * attaching shifts their ids and registers them in order.
 */
#include "interaction/tools/HevKrUIContextMenu.h"

#include <string>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrParValue.h"
#include "interaction/tools/HevKrUIContextMenuEntry.h"

namespace {
constexpr int kPositionValue = -99999;

// Keeps just the low byte of each character, so it reverses Widen exactly but loses anything above
// 0xFF: U+0141 comes out as the byte 0x41.
HevKrString Narrow(const HevKrWString& text) {
    std::string narrow;
    for (int i = 0; i < text.GetLength(); ++i) {
        narrow += static_cast<char>(text.GetData()[i]);
    }
    return HevKrString(narrow.c_str());
}

HevKrWString Widen(const HevKrString& text) {
    std::u16string wide;
    for (int i = 0; i < text.GetLength(); ++i) {
        // The step through unsigned char prevents sign extension: where char is signed, byte 0xE9
        // would otherwise become 0xFFE9 instead of 0x00E9.
        wide += static_cast<char16_t>(static_cast<unsigned char>(text.GetData()[i]));
    }
    return HevKrWString(wide.c_str());
}

std::string Std(const HevKrString& text) { return std::string(text.GetData(), static_cast<size_t>(text.GetLength())); }

// The state an entry shows right after it joined its frame.
void ShowCurrentState(HevKrUIBase* element) {
    // Elements of another class, and parameters that are not found or are not a HevKrParValue, are
    // passed over, leaving the item as it was registered.
    auto* leaf = dynamic_cast<HevKrUIElement*>(element);
    if (leaf == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParBase> found;
    leaf->FindParameter(leaf->GetElementParameterName(), found, -1);
    if (auto* value = dynamic_cast<HevKrParValue*>(found.Get())) {
        leaf->UpdateFromValue(value);
    }
}
}  // namespace

// ---- frame ----

HevKrUIContextMenuFrame::HevKrUIContextMenuFrame(HevKrUIList* parent, const HevKrString& name)
    : HevKrUIList(name), m_frameName(name) {
    SetKindValue(39);
    if (parent != nullptr) {
        // The parent link also supplies the prefix that EntryKey puts before entry names, so it
        // has to be in place before items are registered.
        SetParent(parent);
    }
}

HevKrUIContextMenuFrame::~HevKrUIContextMenuFrame() {
    m_entries.clear();
    if (m_implementation) {
        // The model is shared with the menu and may outlive this frame, so the frame leaves its
        // listeners before giving up its reference.
        m_implementation->RemoveListener(this);
    }
    m_implementation.Reset();
}

void HevKrUIContextMenuFrame::Disconnect() {
    // A frame that never joined a menu has no model to let go of.
    if (m_implementation) {
        // This empties the listener list of the whole shared model, not just this frame's
        // subscription.
        m_implementation->RemoveAllListeners();
    }
    HevKrUIList::Disconnect();
}

// The last entry alone determines the next free id, which works because entries are stored in
// ascending id order and only the last one can still grow. With base 100, a toggle takes 100, a
// radio group with three choices takes 101 to 103, and the result is 104.
int HevKrUIContextMenuFrame::NextId() const {
    if (m_entries.empty()) {
        return m_baseId;
    }
    return m_entries.back()->firstId + m_entries.back()->count;
}

// Unless plain keys are set or there is no parent, the parent's name goes in front: entry "Mode"
// under a parent named "Menu" gives "Menu.Mode".
HevKrString HevKrUIContextMenuFrame::EntryKey(const HevKrString& entryName) const {
    std::string key;
    if (!m_plainKeys && GetParent() != nullptr) {
        key = Std(GetParent()->GetName()) + ".";
    }
    key += Std(entryName);
    return HevKrString(key.c_str());
}

// Appends the stored choice key to the entry key, for example "Menu.Mode.Fast". Meant for choices
// added by key, whose text came from Widen and so survives Narrow unchanged.
HevKrString HevKrUIContextMenuFrame::ChoiceKey(const HevKrUIContextMenuElement& entry, int position) const {
    const std::string key = Std(EntryKey(entry.name)) + "." +
                            Std(Narrow(entry.choiceTexts[static_cast<size_t>(position)]));
    return HevKrString(key.c_str());
}

// Without a model nothing is lost: the entry stays in m_entries and Attach registers it later,
// using the message table set by then.
void HevKrUIContextMenuFrame::RegisterToggle(const HevKrUIContextMenuElement& entry) {
    if (!m_implementation) {
        return;
    }
    if (entry.command) {
        m_implementation->AddPlainItem(EntryKey(entry.name), m_messageTable, entry.firstId);
    } else {
        m_implementation->AddToggleItem(EntryKey(entry.name), m_messageTable, entry.firstId);
    }
}

void HevKrUIContextMenuFrame::AddToggleEntry(const HevKrString& name, const HevKrWString& parameterName, bool command) {
    const auto toggle = HevKrMakeRef<HevKrUIContextMenuToggle>(this, name, command ? 41 : 43, parameterName);
    auto entry = HevKrMakeRef<HevKrUIContextMenuElement>();
    entry->firstId = NextId();
    entry->count = 1;
    entry->command = command;
    entry->element = toggle;
    entry->parameterName = parameterName;
    entry->name = name;
    // The entry must be stored and registered before the state is shown, because FindEntry
    // searches m_entries and the model needs an item under that id.
    m_entries.push_back(entry);
    RegisterToggle(*entry);
    ShowCurrentState(toggle.Get());
}

void HevKrUIContextMenuFrame::AddCheckEntry(const HevKrString& name, const HevKrWString& parameterName) {
    AddToggleEntry(name, parameterName, false);
}

void HevKrUIContextMenuFrame::AddCommandEntry(const HevKrString& name, const HevKrWString& parameterName) {
    AddToggleEntry(name, parameterName, true);
}

void HevKrUIContextMenuFrame::AddRadioGroup(const HevKrString& name, const HevKrWString& parameterName) {
    const auto radio = HevKrMakeRef<HevKrUIContextMenuRadio>(this, name, parameterName);
    auto entry = HevKrMakeRef<HevKrUIContextMenuElement>();
    entry->firstId = NextId();
    // The group starts without ids and registers nothing itself; each choice added while it is the
    // last entry extends its run by one.
    entry->count = 0;
    entry->element = radio;
    entry->parameterName = parameterName;
    entry->name = name;
    m_entries.push_back(entry);
}

namespace {
// Only the last entry qualifies, since extending an earlier radio group would run into the ids of
// the entry after it. A stand-alone separator has no element, so it ends the group too and later
// choices are ignored.
HevKrUIContextMenuRadio* LastRadio(const std::vector<HevKrRefPtr<HevKrUIContextMenuElement>>& entries) {
    if (entries.empty()) {
        return nullptr;
    }
    return dynamic_cast<HevKrUIContextMenuRadio*>(entries.back()->element.Get());
}
}  // namespace

void HevKrUIContextMenuFrame::AddRadioKeyChoice(const HevKrString& key, int value) {
    HevKrUIContextMenuRadio* radio = LastRadio(m_entries);
    if (radio == nullptr) {
        return;
    }
    HevKrUIContextMenuElement& entry = *m_entries.back();
    // The count grows first, so the new choice has position count - 1. For a group starting at
    // 101, the third choice makes count 3, position 2 and id 103.
    entry.count += 1;
    entry.choiceTexts.push_back(Widen(key));
    entry.choiceIsText.push_back(false);
    entry.choiceIsSeparator.push_back(false);
    radio->AddValue(value);
    if (m_implementation) {
        m_implementation->AddRadioItem(ChoiceKey(entry, entry.count - 1), m_messageTable, entry.firstId + entry.count - 1);
    }
    ShowCurrentState(radio);
}

void HevKrUIContextMenuFrame::AddRadioChoice(const HevKrWString& text, int value) {
    HevKrUIContextMenuRadio* radio = LastRadio(m_entries);
    if (radio == nullptr) {
        return;
    }
    HevKrUIContextMenuElement& entry = *m_entries.back();
    entry.count += 1;
    entry.choiceTexts.push_back(text);
    entry.choiceIsText.push_back(true);
    entry.choiceIsSeparator.push_back(false);
    radio->AddValue(value);
    if (m_implementation) {
        // The text itself goes to the model, without the key and message table that
        // AddRadioKeyChoice passes.
        m_implementation->AddRadioItemText(text, entry.firstId + entry.count - 1);
    }
    ShowCurrentState(radio);
}

void HevKrUIContextMenuFrame::AddSeparator() {
    // Directly after a radio group the separator becomes part of it and uses up a position and an
    // id, so more choices can follow in the same group. The placeholder value keeps the radio's
    // values aligned with the choice vectors and ids.
    if (HevKrUIContextMenuRadio* radio = LastRadio(m_entries)) {
        HevKrUIContextMenuElement& entry = *m_entries.back();
        entry.count += 1;
        entry.choiceTexts.emplace_back();
        entry.choiceIsText.push_back(false);
        entry.choiceIsSeparator.push_back(true);
        radio->AddValue(-1);
        if (m_implementation) {
            m_implementation->SetSeparatorAfterLast();
        }
        return;
    }
    if (m_implementation) {
        m_implementation->SetSeparatorAfterLast();
    }
    auto entry = HevKrMakeRef<HevKrUIContextMenuElement>();
    entry->firstId = NextId();
    // With a count of 0 the separator takes no id: the next entry gets the same firstId, and no
    // chosen id can match the separator.
    entry->count = 0;
    entry->separator = true;
    m_entries.push_back(entry);
}

void HevKrUIContextMenuFrame::Attach(HevKrUIContextMenuImpl* implementation, int baseId) {
    // Ids keep their distance from the base: moving a frame from base 100 to 200 turns an entry at
    // 103 into 203. The shift is applied even when the model is null.
    const int shift = baseId - m_baseId;
    m_baseId = baseId;
    if (m_implementation && m_implementation.Get() != implementation) {
        m_implementation->RemoveListener(this);
    }
    // Set before the loop, because the registrations and the state updates through FindEntry both
    // depend on m_implementation.
    m_implementation = implementation;
    if (implementation != nullptr) {
        Subscribe(implementation, HevKrUIContextItemEvent(), &HevKrUIContextMenuFrame::OnItemChosen, 0);
    }
    for (const auto& entry : m_entries) {
        entry->firstId += shift;
        if (!m_implementation) {
            continue;
        }
        if (entry->separator) {
            // A separator is placed relative to the last item added, so entries have to be
            // replayed in their stored order.
            m_implementation->SetSeparatorAfterLast();
        } else if (dynamic_cast<HevKrUIContextMenuRadio*>(entry->element.Get()) != nullptr) {
            for (int i = 0; i < entry->count; ++i) {
                const auto position = static_cast<size_t>(i);
                if (entry->choiceIsSeparator[position]) {
                    m_implementation->SetSeparatorAfterLast();
                } else if (entry->choiceIsText[position]) {
                    m_implementation->AddRadioItemText(entry->choiceTexts[position], entry->firstId + i);
                } else {
                    m_implementation->AddRadioItem(ChoiceKey(*entry, i), m_messageTable, entry->firstId + i);
                }
            }
            ShowCurrentState(entry->element.Get());
        } else {
            RegisterToggle(*entry);
            ShowCurrentState(entry->element.Get());
        }
    }
}

// Answers null without a model, which lets the callers use m_implementation unchecked once they
// have an entry. An element that is not stored here still matches by name, and the first match
// wins.
HevKrUIContextMenuElement* HevKrUIContextMenuFrame::FindEntry(HevKrUIBase* element) const {
    if (!m_implementation || element == nullptr) {
        return nullptr;
    }
    for (const auto& entry : m_entries) {
        if (entry->element && (entry->element.Get() == element || entry->element->HasSameName(element))) {
            return entry.Get();
        }
    }
    return nullptr;
}

void HevKrUIContextMenuFrame::SetEntryEnabled(HevKrUIBase* element, bool enabled) {
    if (HevKrUIContextMenuElement* entry = FindEntry(element)) {
        for (int id = entry->firstId; id < entry->firstId + entry->count; ++id) {
            m_implementation->SetEnabled(id, enabled);
        }
    }
}

void HevKrUIContextMenuFrame::SetRadioChecked(HevKrUIBase* radio, int position) {
    if (HevKrUIContextMenuElement* entry = FindEntry(radio)) {
        for (int id = entry->firstId; id < entry->firstId + entry->count; ++id) {
            // Every id of the group is written, so the previous choice loses its mark. With ids
            // 101 to 103, position 1 checks 102 and clears the others; a position outside the
            // group clears them all.
            m_implementation->SetChecked(id, id - entry->firstId == position);
        }
    }
}

void HevKrUIContextMenuFrame::SetToggleChecked(HevKrUIBase* toggle, bool checked) {
    HevKrUIContextMenuElement* entry = FindEntry(toggle);
    // Commands are registered as plain items, not toggles, so they carry no check mark.
    if (entry != nullptr && !entry->command) {
        m_implementation->SetChecked(entry->firstId, checked);
    }
}

void HevKrUIContextMenuFrame::SetEntriesAvailable(bool available) {
    // The copy holds references to the entries, so the loop stays valid even if m_entries changes
    // while an element reacts.
    const auto entries = m_entries;
    for (const auto& entry : entries) {
        if (auto* toggle = dynamic_cast<HevKrUIContextMenuToggle*>(entry->element.Get())) {
            toggle->SetAvailable(available);
        } else if (auto* radio = dynamic_cast<HevKrUIContextMenuRadio*>(entry->element.Get())) {
            radio->SetAvailable(available);
        }
    }
}

void HevKrUIContextMenuFrame::OnItemChosen(HevKrUIContextItemEvent& event, HevKrEventSender&, int) {
    // Flip and SelectChoice may set off changes that release this frame or alter its entries; the
    // extra reference and the copied list keep both alive until the handler returns.
    const HevKrRefPtr<HevKrUIContextMenuFrame> keep(this);
    const int id = event.itemId;
    const auto entries = m_entries;
    for (const auto& entry : entries) {
        // The range is half open, so entries without ids match nothing, and an id belonging to
        // another frame falls through without effect. For a group starting at 101, id 103 selects
        // position 2.
        if (entry->firstId <= id && id < entry->firstId + entry->count) {
            if (auto* toggle = dynamic_cast<HevKrUIContextMenuToggle*>(entry->element.Get())) {
                toggle->Flip();
            } else if (auto* radio = dynamic_cast<HevKrUIContextMenuRadio*>(entry->element.Get())) {
                radio->SelectChoice(id - entry->firstId);
            }
            return;
        }
    }
}

// Rebuilds the entries through the target's own Add methods, so the target gets new elements and
// its own ids. The message table is handed over last, so the target should still be unattached:
// its items are then registered by Attach, with the table known.
void HevKrUIContextMenuFrame::CopyItemsTo(HevKrUIContextMenuFrame* target) const {
    if (target == nullptr) {
        return;
    }
    for (const auto& entry : m_entries) {
        if (entry->separator) {
            target->AddSeparator();
        } else if (auto* radio = dynamic_cast<HevKrUIContextMenuRadio*>(entry->element.Get())) {
            target->AddRadioGroup(entry->name, entry->parameterName);
            for (int i = 0; i < entry->count; ++i) {
                const auto position = static_cast<size_t>(i);
                if (entry->choiceIsSeparator[position]) {
                    target->AddSeparator();
                } else if (entry->choiceIsText[position]) {
                    target->AddRadioChoice(entry->choiceTexts[position], kPositionValue);
                } else {
                    // Values are read by choice position, which relies on separators inside the
                    // group having added a value as well.
                    target->AddRadioKeyChoice(Narrow(entry->choiceTexts[position]),
                                              radio->GetValues()[position]);
                }
            }
        } else if (entry->command) {
            target->AddCommandEntry(entry->name, entry->parameterName);
        } else {
            target->AddCheckEntry(entry->name, entry->parameterName);
        }
    }
    target->SetMessageTable(m_messageTable);
}

// ---- menu ----

HevKrUIContextMenu::HevKrUIContextMenu(HevKrUIList* parent, const HevKrString& name)
    : HevKrUIList(name), m_implementation(HevKrMakeRef<HevKrUIContextMenuImpl>(name)) {
    SetKindValue(38);
    if (parent != nullptr) {
        SetParent(parent);
    }
}

HevKrUIContextMenu::~HevKrUIContextMenu() {
    // Each attached frame holds its own reference to the model, so one that is still referenced
    // elsewhere can leave the listeners later.
    m_frames.clear();
    m_implementation.Reset();
}

void HevKrUIContextMenu::Disconnect() {
    if (m_implementation) {
        m_implementation->RemoveAllListeners();
    }
    HevKrUIList::Disconnect();
}

HevKrUIContextMenuFrame* HevKrUIContextMenu::GetFrame(int index) const {
    if (index < 0 || index >= GetFrameCount()) {
        return nullptr;
    }
    return m_frames[static_cast<size_t>(index)].Get();
}

// Creates the frame for directly added entries on first use and attaches it while empty, so those
// entries reach the model as they are added.
void HevKrUIContextMenu::EnsureFrame() {
    if (m_currentFrame != -1) {
        return;
    }
    const auto frame = HevKrMakeRef<HevKrUIContextMenuFrame>(this, HevKrString("CustomFrame"));
    frame->Attach(m_implementation.Get(), m_nextId);
    m_frames.push_back(frame);
    m_currentFrame = GetFrameCount() - 1;
}

void HevKrUIContextMenu::AddFrame(HevKrUIContextMenuFrame* frame) {
    if (frame == nullptr) {
        return;
    }
    frame->Attach(m_implementation.Get(), m_nextId);
    m_frames.emplace_back(frame);
    // Moves past the ids the frame occupies, so the next frame starts behind them: a frame
    // attached at 100 with four ids leaves 104. Entries added to the frame afterwards are not
    // counted here.
    m_nextId = frame->NextId();
}

void HevKrUIContextMenu::AddCheckEntry(const HevKrString& name, const HevKrWString& parameterName) {
    EnsureFrame();
    Current()->AddCheckEntry(name, parameterName);
}

void HevKrUIContextMenu::AddCommandEntry(const HevKrString& name, const HevKrWString& parameterName) {
    EnsureFrame();
    Current()->AddCommandEntry(name, parameterName);
}

void HevKrUIContextMenu::AddRadioGroup(const HevKrString& name, const HevKrWString& parameterName) {
    EnsureFrame();
    Current()->AddRadioGroup(name, parameterName);
}

void HevKrUIContextMenu::AddRadioKeyChoice(const HevKrString& key, int value) {
    // No frame is created here, unlike in the other Add methods, because a choice without a
    // preceding radio group has nothing to join.
    if (HevKrUIContextMenuFrame* frame = Current()) {
        frame->AddRadioKeyChoice(key, value);
    }
}

void HevKrUIContextMenu::AddSeparator() {
    EnsureFrame();
    Current()->AddSeparator();
}

void HevKrUIContextMenu::SetMessageTable(const HevKrString& table) {
    EnsureFrame();
    Current()->SetMessageTable(table);
}

void HevKrUIContextMenu::ClearIfOnlyFrame(HevKrUIContextMenuFrame* frame) {
    if (frame == nullptr || m_frames.size() != 1) {
        return;
    }
    // A different frame object with the same list name counts as a match; with two or more frames
    // nothing is removed.
    if (m_frames[0].Get() == frame || m_frames[0]->HasSameListName(frame)) {
        m_frames.clear();
    }
}

void HevKrUIContextMenu::CopyItemsTo(HevKrUIContextMenu* target) const {
    if (target == nullptr) {
        return;
    }
    // Frames are matched by index alone: those the target already has are left as they are and
    // only the missing tail is copied. With one frame in the target and three here, indexes 1 and
    // 2 are copied; a repeated call adds nothing.
    for (int i = target->GetFrameCount(); i < GetFrameCount(); ++i) {
        const HevKrUIContextMenuFrame* source = GetFrame(i);
        const auto frame = HevKrMakeRef<HevKrUIContextMenuFrame>(target, source->GetFrameName());
        source->CopyItemsTo(frame.Get());
        // Attached only after filling, and at the source's base, so the copied items are
        // registered in one pass under the same ids as in the source.
        frame->Attach(target->m_implementation.Get(), source->GetBaseId());
        target->m_frames.push_back(frame);
    }
    target->m_currentFrame = m_currentFrame;
    target->m_nextId = m_nextId;
}
