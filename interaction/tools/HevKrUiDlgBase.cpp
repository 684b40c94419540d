/*
 * Connects a dialog's parameter list, its window and its listeners. Enable flags flow from the
 * list to the window through two subscriptions, and button presses flow back as events through
 * PostAction, which adjusts an action event by the list's flags, runs the list's dependency update
 * and then publishes. Without a list, PostButton sends a bare event along the dialog's own path
 * instead. Handlers may end the dialog in the middle of a press, so the posting methods hold
 * references to what they still need.
 */
#include "interaction/tools/HevKrUiDlgBase.h"

#include <cctype>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/tools/HevKrUIBase.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrParUI.h"

HevKrUiDlgBase::HevKrUiDlgBase(HevKrUiDlgFactory* factory, const std::string& windowName,
                               const std::string& dialogName, HevKrParUI* list)
    : m_dialogName(dialogName) {
    if (factory != nullptr) {
        // The description only borrows the text of m_dialogName, with its length, and serves as
        // both name and context. That is enough because the dialog reads it during construction
        // and does not keep it.
        HevKrUiDlgDescription description;
        description.name = m_dialogName.c_str();
        description.nameLength = static_cast<std::int64_t>(m_dialogName.size());
        description.context = m_dialogName.c_str();
        description.contextLength = static_cast<std::int64_t>(m_dialogName.size());
        m_factoryWindow = factory->CreateDialog(windowName, &description, list, this);
    }
    // The list is set after the window is made, so that its enable flags reach the new window's
    // buttons at once.
    SetDialogList(list);
}

// The dialog is held as a plain pointer and is not owned, so DetachDialog has to be called if it
// goes away first.
HevKrUiDlgBase::HevKrUiDlgBase(HevKrUIBase* dialog) : m_dialog(dialog) {}

HevKrUiDlgBase::~HevKrUiDlgBase() {
    // The windows report to this presenter, so they are let go first, while the list is still
    // held.
    m_factoryWindow.reset();
    m_window.reset();
    m_list.Reset();
    UnsubscribeAll();
}

void HevKrUiDlgBase::SetDialogList(HevKrParUI* list) {
    // The old list is unsubscribed first; otherwise its enable events would go on triggering the
    // handlers. This also keeps the subscriptions single when the same list is set twice.
    if (m_list) {
        Unsubscribe(m_list.Get());
    }
    m_list = HevKrRefPtr<HevKrParUI>(list);
    // A null list just detaches: the window's buttons keep their last state, and PostAction
    // refuses events from then on.
    if (!m_list) {
        return;
    }
    // Apply starts with the OK state and then follows every preview change.
    if (HevKrUiDlgInterface* window = Window()) {
        window->EnableOk(m_list->okEnabled);
        window->EnablePreview(m_list->previewEnabled);
        window->EnableApply(m_list->okEnabled);
    }
    // The subscriptions come after the first transfer of the flags and carry later changes.
    Subscribe(m_list.Get(), HevKrParUIEnableOK(), &HevKrUiDlgBase::OnListEnableOK, 0);
    Subscribe(m_list.Get(), HevKrParUIEnablePreview(), &HevKrUiDlgBase::OnListEnablePreview, 0);
}

void HevKrUiDlgBase::OnListEnableOK(HevKrParUIEnableOK&, HevKrEventSender&, int) {
    // The event serves only as a signal; the state is read from the list, so the button gets the
    // value that is current now.
    if (HevKrUiDlgInterface* window = Window(); window != nullptr && m_list) {
        window->EnableOk(m_list->okEnabled);
    }
}

void HevKrUiDlgBase::OnListEnablePreview(HevKrParUIEnablePreview&, HevKrEventSender&, int) {
    if (HevKrUiDlgInterface* window = Window(); window != nullptr && m_list) {
        window->EnablePreview(m_list->previewEnabled);
        window->EnableApply(m_list->previewEnabled);
    }
}

// A window set here takes precedence over the factory's window, which stays owned and is used
// again once null is passed. The list's flags are not sent from here, so a window set before
// SetDialogList gets its button states from that call.
void HevKrUiDlgBase::SetInterface(std::unique_ptr<HevKrUiDlgInterface> window) { m_window = std::move(window); }

void HevKrUiDlgBase::SetVisible(bool visible) {
    if (HevKrUiDlgInterface* window = Window()) {
        window->SetVisible(visible);
    }
}

void HevKrUiDlgBase::SetEnabled(bool enabled) {
    if (HevKrUiDlgInterface* window = Window()) {
        window->SetEnabled(enabled);
    }
}

void HevKrUiDlgBase::Raise() {
    if (HevKrUiDlgInterface* window = Window()) {
        window->Raise();
    }
}

// Fills in the defaults of an action event before PostAction, which may still change the kind and
// the build flag by the list's rules. The label is looked up under the dialog name, so
// SetDialogName also changes where later labels come from.
void HevKrUiDlgBase::PrepareAction(HevKrUIActionEvent& event, const char* labelKey) const {
    event.actionCode = 0;
    event.actionKind = 2;
    event.buildFlag = true;
    HevKrWString text;
    GetNlsText(m_dialogName.c_str(), labelKey, text);
    event.actionName = text;
}

void HevKrUiDlgBase::OnOk() {
    HevKrUIOKEvent event;
    PrepareAction(event, "Ok");
    PostAction(event, 0);
}

void HevKrUiDlgBase::OnApply() {
    HevKrUIApplyEvent event;
    PrepareAction(event, "Apply");
    PostAction(event, 0);
}

void HevKrUiDlgBase::OnPreview() {
    HevKrUIPreviewEvent event;
    PrepareAction(event, "Preview");
    PostAction(event, 0);
}

void HevKrUiDlgBase::OnCancel() {
    HevKrUICancelEvent event;
    PostAction(event, 0);
}

bool HevKrUiDlgBase::OnClose() {
    bool closeIsOk = false;
    // A missing options object or option counts as off, so closing then cancels.
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        const HevKrRefPtr<HevKrParUIValue> option = options->GetOption(HevKrWString(u"DialogClose"));
        closeIsOk = option && option->GetBool();
    }
    // OK is taken only if the option is on, a list is set and its OK is enabled. With the option
    // on but OK disabled, closing cancels, so a dialog that cannot be confirmed can still be left.
    if (closeIsOk && m_list && m_list->okEnabled) {
        OnOk();
    } else {
        OnCancel();
    }
    return false;
}

void HevKrUiDlgBase::OnSetupDone() {
    if (m_list) {
        // The local reference keeps the list alive if the update makes this presenter drop or
        // replace it.
        const HevKrRefPtr<HevKrParUI> list = m_list;
        list->UpdateDependencies(-1, true);
    }
}

bool HevKrUiDlgBase::PostAction(HevKrEvent& event, int flag) {
    if (!m_list) {
        return false;
    }
    // A listener may end the dialog, and with it this presenter.
    const HevKrRefPtr<HevKrUiDlgBase> keep(this);
    // The list is held separately because the update below may lead to SetDialogList, while the
    // rest of this method must go on with the same list.
    const HevKrRefPtr<HevKrParUI> list = m_list;
    if (auto* action = dynamic_cast<HevKrUIActionEvent*>(&event)) {
        // This comes before the OK rules on purpose: an OK with something to apply sets the flag
        // again, even for a list that does not record undo.
        if (!list->recordUndo) {
            action->buildFlag = false;
        }
        int code = 2;
        if (dynamic_cast<HevKrUIOKEvent*>(action) != nullptr) {
            // Variants are applied on OK like a pending apply.
            const bool forceApply = list->applyOnOk || list->GetBool(HevKrWString(u"UseVariants"));
            // An OK with nothing pending and nothing forced gets kind 0 in place of the prepared
            // 2. If needsApply, applyOnOk or "UseVariants" is set, the kind stays and the build
            // flag is switched on.
            if (list->needsApply || forceApply) {
                action->buildFlag = true;
            } else {
                action->actionKind = 0;
            }
            code = 3;
        }
        action->actionCode = 0;
        action->implicitAction = false;
        m_busy = true;
        // The code is passed negated: -3 for OK and -2 for another action, next to the -1 of
        // OnSetupDone. The update runs before the event is published, so listeners see the
        // adjusted parameters. IsBusy answers true only during this update, not while listeners
        // run.
        list->UpdateDependencies(-code, true);
        m_busy = false;
    }
    Publish(event, flag);
    return true;
}

// Needs a dialog, which PostButton checks beforehand. The events go out as constructed, without
// the label and flags of PrepareAction, and the answer is that of the dialog's PostEvent.
bool HevKrUiDlgBase::PostOnDialogPath(HevKrUiDlgButton button) {
    // The dialog may end while its event runs.
    const HevKrRefPtr<HevKrUIBase> keep(m_dialog);
    switch (button) {
    case HevKrUiDlgButton::OK: {
        HevKrUIOKEvent event;
        return m_dialog->PostEvent(event, 0);
    }
    case HevKrUiDlgButton::Apply: {
        HevKrUIApplyEvent event;
        return m_dialog->PostEvent(event, 0);
    }
    case HevKrUiDlgButton::Preview: {
        HevKrUIPreviewEvent event;
        return m_dialog->PostEvent(event, 0);
    }
    case HevKrUiDlgButton::Cancel: {
        HevKrUICancelEvent event;
        return m_dialog->PostEvent(event, 0);
    }
    // Close has an event of its own on this path; the choice between OK and Cancel in OnClose
    // applies only when a list is set.
    case HevKrUiDlgButton::Close: {
        HevKrUIDlgCloseEvent event;
        return m_dialog->PostEvent(event, 0);
    }
    }
    return false;
}

bool HevKrUiDlgBase::PostButton(HevKrUiDlgButton button) {
    // Without a list OnOk and the others would lose the press in PostAction, so it goes to the
    // dialog if there is one; with neither, the answer is false.
    if (!m_list) {
        return m_dialog != nullptr && PostOnDialogPath(button);
    }
    // A dialog that does not dispatch now refuses the press (and notes it).
    if (m_dialog != nullptr && !m_dialog->IsDispatching()) {
        HevKrUIDlgCloseEvent missed;
        return m_dialog->PostEvent(missed, 0);
    }
    // PostAction's own reference ends before the button method returns, so this one covers the
    // whole press.
    const HevKrRefPtr<HevKrUiDlgBase> keep(this);
    switch (button) {
    case HevKrUiDlgButton::OK:
        OnOk();
        break;
    case HevKrUiDlgButton::Apply:
        OnApply();
        break;
    case HevKrUiDlgButton::Preview:
        OnPreview();
        break;
    case HevKrUiDlgButton::Cancel:
        OnCancel();
        break;
    case HevKrUiDlgButton::Close:
        OnClose();
        break;
    }
    // With a list the press counts as taken once its method has run, whatever the listeners did
    // with the event.
    return true;
}

bool HevKrUiDlgBase::ButtonFromName(const std::string& name, HevKrUiDlgButton& button) {
    std::string lower;
    for (const char c : name) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which plain chars beyond ASCII can be.
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // The names must be in lower case, since they are compared with the lowered input: "Apply"
    // becomes "apply" and matches the second entry.
    static const struct {
        const char* name;
        HevKrUiDlgButton button;
    } kButtons[] = {{"ok", HevKrUiDlgButton::OK},
                    {"apply", HevKrUiDlgButton::Apply},
                    {"preview", HevKrUiDlgButton::Preview},
                    {"cancel", HevKrUiDlgButton::Cancel},
                    {"close", HevKrUiDlgButton::Close}};
    for (const auto& entry : kButtons) {
        if (lower == entry.name) {
            button = entry.button;
            return true;
        }
    }
    // An unknown or empty name ends here and leaves button as the caller set it.
    return false;
}
