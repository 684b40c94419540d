/*
 * Window operations of the Qt dialog base, and the deleter that ends a dialog's life through the
 * event loop.
 */
#include "qtui/app/ZorUiDialogBase.h"

namespace ZorUiQt {

UiDialogBase::UiDialogBase(const HevKrUiDlgDescription*, HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : QDialog(parent), m_presenter(presenter)
{
}

UiDialogBase::~UiDialogBase() = default;

void UiDialogBase::SetVisible(bool visible)
{
    // Skips requests that change nothing.
    if (isVisible() != visible) QDialog::setVisible(visible);
}

void UiDialogBase::SetEnabled(bool enabled) { setEnabled(enabled); }

void UiDialogBase::Raise()
{
    if (isVisible()) raise();
}

}  // namespace ZorUiQt

void ReleaseUiDlgInterface(HevKrUiDlgInterface* dialog)
{
    auto* ui = dynamic_cast<ZorUiQt::UiDialogBase*>(dialog);
    if (!ui) {
        delete dialog;
        return;
    }
    ui->clearPresenter();
    // The qualified name bypasses any setVisible override in a derived dialog.
    ui->QDialog::setVisible(false);
    ui->deleteLater();
}

