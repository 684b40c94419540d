// The base of every Qt command dialog as far as the factories need it: a
// QDialog that is also the interaction layer's dialog interface and keeps
// its presenter, and the disposer of the factories' handles.
#pragma once

#include <QDialog>

#include "qtui/app/HevKrUiDlgFactory.h"

namespace ZorUiQt {

class UiDialog : public QDialog, public HevKrUiDlgInterface {
    Q_OBJECT
public:
    UiDialog(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent);
    ~UiDialog() override;

    HevKrUiDlgPresenterInterface* presenter() const { return m_presenter; }
    const HevKrUiDlgDescription* description() const { return m_description; }
    // The dialog no longer reports to its presenter.
    void clearPresenter() { m_presenter = nullptr; }

private:
    const HevKrUiDlgDescription* m_description;
    HevKrUiDlgPresenterInterface* m_presenter;
};

}  // namespace ZorUiQt

// The disposer of the factories' handles: the dialog forgets its presenter,
// hides and is deleted on the next turn of the Qt event loop.
void DisposeUiDialog(HevKrUiDlgInterface* dialog);
