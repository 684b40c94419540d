// The dialog presenter: it joins a command's dialog model to the window the
// dialog factory makes. It keeps the window's OK, Preview and Apply buttons
// in step with the dialog list's enable flags and turns the user's button
// presses into dialog action events: the list's dependency update of the
// action first (the controller adjusts the parameters), then the event to
// the presenter's listeners (the dialog, which hands it to the command).
#pragma once

#include <memory>
#include <string>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "interaction/tools/HevKrUiDlgInterface.h"
#include "interaction/tools/HevKrUiDlgFactory.h"

class HevKrUIBase;
class HevKrParUI;

// Buttons of a dialog window, as the macro host names them.
enum class HevKrUiDlgButton { OK, Apply, Preview, Cancel, Close };

class HevKrUiDlgBase : public HevKrEventSubscriber, public HevKrUiDlgPresenterInterface {
    HEVKR_DECLARE_CLASS(HevKrUiDlgBase, HevKrEventSubscriber)
    // The presenter of a dialog definition: with a factory, the window
    // registered under the window name is made for it; then the list is set.
    // The dialog name is also the message table of the action labels.
    HevKrUiDlgBase(HevKrUiDlgFactory* factory, const std::string& windowName, const std::string& dialogName,
                   HevKrParUI* list);
    // A presenter on a dialog's element path, without a list yet: until one
    // is set, the buttons post on that path unchanged.
    explicit HevKrUiDlgBase(HevKrUIBase* dialog);
    ~HevKrUiDlgBase() override;

    // ---- the window reports its buttons ----
    void OnOk() override;
    void OnApply() override;
    void OnCancel() override;
    void OnPreview() override;
    // Closing: with the global option "DialogClose" on and OK enabled an
    // OK, otherwise a Cancel. Answers false (the command closes the window).
    virtual bool OnClose();
    bool QueryClose() override { return OnClose(); }
    // Publishes the list's initialisation update (-1).
    virtual void OnSetupDone();

    // Nothing without a list (false: the press is lost). An action event
    // gets the list's rules and its dependency update first; every event
    // then goes to the listeners with the flag. True otherwise.
    bool PostAction(HevKrEvent& event, int flag);

    // The list whose enable flags the buttons follow and whose action flags
    // the events take; replaces an earlier one.
    void SetDialogList(HevKrParUI* list);
    HevKrParUI* GetDialogList() const { return m_list.Get(); }
    const std::string& GetDialogName() const { return m_dialogName; }
    void SetDialogName(const std::string& name) { m_dialogName = name; }

    // Takes the window over; null removes it. Without a window the
    // forwarded operations do nothing.
    void SetInterface(std::unique_ptr<HevKrUiDlgInterface> window);
    HevKrUiDlgInterface* GetInterface() const { return m_window.get(); }

    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    void Raise();
    bool IsBusy() const { return m_busy; }

    // The dialog goes away before the presenter: the buttons post nowhere.
    void DetachDialog() { m_dialog = nullptr; }
    HevKrUIBase* GetDialog() const { return m_dialog; }

    // The macro host's press of a button. With a list, the button's action;
    // without one, its event posted on the dialog's path. False when the
    // dialog's path refuses it (dispatching off) or nothing took it.
    bool PostButton(HevKrUiDlgButton button);
    // The button by its name as a macro writes it ("OK", "Apply", "Preview",
    // "Cancel", "Close"; ASCII case ignored); false for another name.
    static bool ButtonFromName(const std::string& name, HevKrUiDlgButton& button);

    void OnListEnableOK(HevKrParUIEnableOK& event, HevKrEventSender& sender, int code);
    void OnListEnablePreview(HevKrParUIEnablePreview& event, HevKrEventSender& sender, int code);

private:
    // Step 0, kind 2, record on, the label from the dialog's message table.
    void PrepareAction(HevKrUIActionEvent& event, const char* labelKey) const;
    bool PostOnDialogPath(HevKrUiDlgButton button);
    HevKrUiDlgInterface* Window() const { return m_window ? m_window.get() : m_factoryWindow.get(); }

    std::string m_dialogName;
    HevKrRefPtr<HevKrParUI> m_list;
    bool m_busy = false;
    HevKrUIBase* m_dialog = nullptr;
    std::unique_ptr<HevKrUiDlgInterface> m_window;
    // What the factory made, owned through its disposer.
    HevKrUiDlgHandle m_factoryWindow{nullptr, nullptr};
};
