/*
 * Qt dialog base that stores its description and presenter, with the disposer that detaches and
 * deletes such dialogs.
 */
#include "qtui/app/ZorUiDialog.h"

namespace ZorUiQt {

UiDialog::UiDialog(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                   QWidget* parent)
    : QDialog(parent), m_description(description), m_presenter(presenter)
{
}

UiDialog::~UiDialog() = default;

}  // namespace ZorUiQt

void DisposeUiDialog(HevKrUiDlgInterface* dialog)
{
    auto* ui = dynamic_cast<ZorUiQt::UiDialog*>(dialog);
    if (!ui) {
        // Also reached for null, where delete does nothing.
        delete dialog;
        return;
    }
    // Cleared before hiding, so code run by the hide finds no presenter.
    ui->clearPresenter();
    ui->hide();
    ui->deleteLater();
}

namespace {

void DisposeNothing(HevKrUiDlgInterface*) {}

}  // namespace

HevKrUiDlgHandle NullUiDlgHandle()
{
    return HevKrUiDlgHandle(nullptr, &DisposeNothing);
}
