// The window of a dialog presenter when no person is there: it records what
// the dialog asked of it (shown, hidden, enabled, raised) and takes the
// "dialog <button>" items of macro files while it is registered as the
// innermost dialog target of the host, pressing that button of its presenter.
// It registers when made (a dialog is driven before its first show) and
// again when shown after a hide; a hide after a show takes it off the
// targets, as a closed window takes no clicks, so the items of a macro never
// reach a finished command whose object is still held.
#pragma once

#include <string>
#include <vector>

#include "interaction/tools/HevKrUiDlgBase.h"
#include "platform/host/ui/zh_input.h"

class HevKrParUIValue;

class HevKrUiDlgHeadless : public HevKrUiDlgInterface, public zh::DialogTarget {
public:
    // Registers itself as the innermost dialog target; the presenter is the
    // one whose buttons the dialog items press (not held: the presenter owns
    // its window).
    explicit HevKrUiDlgHeadless(HevKrUiDlgBase* presenter);
    ~HevKrUiDlgHeadless() override;
    HevKrUiDlgHeadless(const HevKrUiDlgHeadless&) = delete;
    HevKrUiDlgHeadless& operator=(const HevKrUiDlgHeadless&) = delete;

    // Makes a window for the presenter and installs it there; answers it
    // (owned by the presenter).
    static HevKrUiDlgHeadless* Install(HevKrUiDlgBase& presenter);

    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    void Raise() override;

    // "dialog OK|Apply|Preview|Cancel|Close" presses the button; a button
    // the dialog's path refuses (dispatching off) is refused.
    // "set <name>=<value>" edits the named value of the dialog's group as its
    // widget would: the value written, then the group's UI change, so the
    // controller reacts; a value set to what it holds reports no change, as
    // a widget given the value it shows does. Booleans take true/false,
    // on/off or 1/0; whole numbers and numbers are read under the "C"
    // locale; text is taken as it stands. "set <selection>=pick" does what
    // a click on the selection's box does: its picks cleared, it starts over
    // with a new pick, which the next items answer. A missing name, a value
    // of another kind, a value outside the widget's range, a disabled value
    // or a value no widget edits (points, lists) is refused with its reason
    // logged, the group unchanged.
    // "box <selection>" clicks the selection's box: the box of the window
    // set with SetBoxWindow when it shows one, else the same as
    // "set <selection>=pick". A name that is no selection, or a disabled
    // one, is refused with its reason logged.
    bool OnDialogItem(const zh::InputItem& item) override;

    // The window whose selection boxes "box" items click (not held; null
    // for none).
    void SetBoxWindow(HevKrUiDlgInterface* window) { m_boxWindow = window; }

    // What happened, in order: "show", "hide", "enable", "disable", "raise",
    // "button <name>" for each button pressed, "set <name>" for each
    // value set and "box <name>" for each box clicked.
    const std::vector<std::string>& GetRecord() const { return m_record; }
    bool IsVisible() const { return m_visible; }
    bool IsEnabled() const { return m_enabled; }
    int GetRaiseCount() const { return m_raises; }

private:
    bool SetValue(const zh::InputItem& item);
    // A "set Name[row]=value" item: one row of a list value.
    bool SetListRow(const zh::InputItem& item, const std::string& name, int row, HevKrParUIValue* value);
    bool ClickBox(const zh::InputItem& item);

    HevKrUiDlgInterface* m_boxWindow = nullptr;

    HevKrUiDlgBase* m_presenter;
    std::vector<std::string> m_record;
    bool m_visible = false;
    bool m_enabled = true;
    int m_raises = 0;
    bool m_registered = false;
};
