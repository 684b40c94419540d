// The dialog presenter: the side of a dialog that a person sees. The dialog
// model forwards show, enable and raise to it; the presenter passes them to
// its window (a HevKrUiDlgInterface: a Qt dialog, or the headless window of
// the macro host) and turns the window's buttons into action events posted on
// the dialog's event path.
#pragma once

#include <memory>
#include <string>

#include "framework/HevKrEventSubscriber.h"

class HevKrUIBase;

// The window behind a presenter.
class HevKrUiDlgInterface {
public:
    virtual ~HevKrUiDlgInterface() = default;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void Raise() = 0;
};

// Buttons of a dialog window.
enum class HevKrUiDlgButton { OK, Apply, Preview, Cancel, Close };

class HevKrUiDlgBase : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUiDlgBase, HevKrEventSubscriber)
    // The element is the dialog whose event path the buttons post on; the
    // presenter does not hold it (the dialog holds the presenter).
    explicit HevKrUiDlgBase(HevKrUIBase* dialog);
    ~HevKrUiDlgBase() override;

    // Takes the window over; null removes it. Without a window the
    // forwarded operations do nothing.
    void SetInterface(std::unique_ptr<HevKrUiDlgInterface> window);
    HevKrUiDlgInterface* GetInterface() const { return m_window.get(); }

    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    void Raise();

    // The dialog goes away before the presenter: the buttons post nowhere.
    void DetachDialog() { m_dialog = nullptr; }
    HevKrUIBase* GetDialog() const { return m_dialog; }

    // Posts the button's event on the dialog's event path: OK a
    // HevKrUIOKEvent, Apply a HevKrUIApplyEvent, Preview a
    // HevKrUIPreviewEvent, Cancel a HevKrUICancelEvent, Close a
    // HevKrUIDlgCloseEvent. Answers what the path answers (false without a
    // dialog or while its dispatching is off).
    bool PostButton(HevKrUiDlgButton button);
    // The button by its name as a macro writes it ("OK", "Apply", "Preview",
    // "Cancel", "Close"; ASCII case ignored); false for another name.
    static bool ButtonFromName(const std::string& name, HevKrUiDlgButton& button);

private:
    HevKrUIBase* m_dialog;
    std::unique_ptr<HevKrUiDlgInterface> m_window;
};
