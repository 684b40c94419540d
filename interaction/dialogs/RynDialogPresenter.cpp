/*
 * Gives a dialog definition its presenter and the window behind it. RynCreatePresenter asks the
 * factory for a dialog and, on success, wraps it in a RynFactoryDialogWindow; in the other cases
 * it installs the headless window. Calls from the presenter go through the wrapper to the dialog,
 * while button presses come back from the dialog through the wrapper to the presenter. A second,
 * headless target inside the wrapper exists as long as a dialog is held and serves macros.
 */
#include "interaction/dialogs/RynDialogPresenter.h"

#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"

namespace {

// A handle that holds nothing, made here so that the interaction layer does
// not need the Qt factories' library.
void DisposeNothing(HevKrUiDlgInterface*) {}

}  // namespace

// The presenter is kept as a plain pointer, because the presenter comes to own this window; it
// must outlive it.
RynFactoryDialogWindow::RynFactoryDialogWindow(HevKrUiDlgBase* presenter)
    : m_presenter(presenter), m_dialog(nullptr, &DisposeNothing) {}

// Members are destroyed against their order of declaration, so the macro target, which was given a
// plain pointer to the dialog, goes before the dialog.
RynFactoryDialogWindow::~RynFactoryDialogWindow() = default;

void RynFactoryDialogWindow::TakeDialog(HevKrUiDlgHandle dialog) {
    m_dialog = std::move(dialog);
    // A first dialog creates the macro target, a replacement dialog keeps the existing one, and an
    // empty handle drops it.
    if (m_dialog && !m_macroTarget) {
        m_macroTarget = std::make_unique<HevKrUiDlgHeadless>(m_presenter);
    } else if (!m_dialog) {
        m_macroTarget.reset();
    }
    // A macro's "box" clicks the dialog's own selection boxes.
    if (m_macroTarget) {
        // Repeated on each call, since a kept target would otherwise go on pointing at the dialog
        // just replaced.
        m_macroTarget->SetBoxWindow(m_dialog.get());
    }
}

void RynFactoryDialogWindow::SetVisible(bool visible) {
    if (m_dialog) {
        m_dialog->SetVisible(visible);
    }
    // The macro target follows the dialog's state, so both show the same to their users.
    if (m_macroTarget) {
        m_macroTarget->SetVisible(visible);
    }
}

void RynFactoryDialogWindow::SetEnabled(bool enabled) {
    if (m_dialog) {
        m_dialog->SetEnabled(enabled);
    }
    if (m_macroTarget) {
        m_macroTarget->SetEnabled(enabled);
    }
}

void RynFactoryDialogWindow::Raise() {
    if (m_dialog) {
        m_dialog->Raise();
    }
    if (m_macroTarget) {
        m_macroTarget->Raise();
    }
}

// The presses go to the presenter as the dialog's own presses.
void RynFactoryDialogWindow::OnOk() { m_presenter->PostButton(HevKrUiDlgButton::OK); }
void RynFactoryDialogWindow::OnApply() { m_presenter->PostButton(HevKrUiDlgButton::Apply); }
void RynFactoryDialogWindow::OnCancel() { m_presenter->PostButton(HevKrUiDlgButton::Cancel); }
void RynFactoryDialogWindow::OnPreview() { m_presenter->PostButton(HevKrUiDlgButton::Preview); }

// Closing the window: the presenter's close rule ("DialogClose" and OK
// enabled: OK, otherwise Cancel); the command closes the window.
bool RynFactoryDialogWindow::QueryClose() {
    m_presenter->PostButton(HevKrUiDlgButton::Close);
    return false;
}

// Button states go to the dialog alone; unlike SetVisible and SetEnabled they are not passed to
// the macro target.
void RynFactoryDialogWindow::EnablePreview(bool enabled) {
    if (m_dialog) {
        m_dialog->EnablePreview(enabled);
    }
}

void RynFactoryDialogWindow::EnableOk(bool enabled) {
    if (m_dialog) {
        m_dialog->EnableOk(enabled);
    }
}

void RynFactoryDialogWindow::EnableApply(bool enabled) {
    if (m_dialog) {
        m_dialog->EnableApply(enabled);
    }
}

bool RynCreatePresenter(HevKrUIDialogModel& dialog, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                        const std::string& qtDialogName, const RynDialogDescription& description) {
    // Made in both cases, with or without a factory; what differs is the window it receives.
    auto presenter = HevKrMakeRef<HevKrUiDlgBase>(dialog.GetElements());
    bool made = false;
    if (factory && !qtDialogName.empty()) {
        HevKrUiDlgDescription out;
        // The description lends its strings by pointer and length, without copies, so it has to
        // stay alive during the factory call. Lengths leave out the terminating zero: a name of
        // "Abc" gives 3.
        out.name = description.dialogName.c_str();
        out.nameLength = static_cast<std::int64_t>(description.dialogName.size());
        out.context = description.messageTable.c_str();
        out.contextLength = static_cast<std::int64_t>(description.messageTable.size());
        out.iconPath = description.iconPath.c_str();
        out.iconPathLength = static_cast<std::int64_t>(description.iconPath.size());
        out.title = description.title.GetData();
        // Counted in wide characters up to the terminating zero.
        out.titleLength = static_cast<std::int64_t>(description.title.GetLength());
        out.dialog = &dialog;
        out.buttons = description.buttonFlags;
        // Made before the dialog, because the factory needs it as the receiver of the dialog's
        // button presses.
        auto window = std::make_unique<RynFactoryDialogWindow>(presenter.Get());
        HevKrUiDlgHandle made_dialog = factory->CreateDialog(qtDialogName, &out, dialog.GetGroup(), window.get());
        // With a null handle the window is dropped at the end of this block and the presenter
        // never sees it.
        if (made_dialog) {
            window->TakeDialog(std::move(made_dialog));
            // Ownership passes to the presenter after the window holds its dialog, so the
            // presenter is not given an empty window.
            presenter->SetInterface(std::move(window));
            made = true;
        }
    }
    // One fallback covers a missing factory, an empty Qt name and a factory that made nothing.
    if (!made) {
        HevKrUiDlgHeadless::Install(*presenter);
    }
    // Handed over once its window is in place, whichever kind it is.
    dialog.SetPresenter(presenter);
    return made;
}
