// The part of every Qt command dialog that the factories need: a QDialog
// that is the presenter's window and keeps the presenter it reports to, and
// the deleter of the factories' handles.
#pragma once

#include <QDialog>

#include "interaction/tools/HevKrUiDlgFactory.h"

namespace ZorUiQt {

class UiDialogBase : public QDialog, public HevKrUiDlgInterface {
    Q_OBJECT
public:
    UiDialogBase(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent);
    ~UiDialogBase() override;

    // The plain window operations; the dialog frame adds its stored state.
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    void Raise() override;

    HevKrUiDlgPresenterInterface* presenter() const { return m_presenter; }
    // The dialog no longer reports to its presenter.
    void clearPresenter() { m_presenter = nullptr; }

protected:
    HevKrUiDlgPresenterInterface* m_presenter;
};

}  // namespace ZorUiQt

// The deleter of the factories' handles: the dialog forgets its presenter,
// is hidden without storing its state and is deleted on the next turn of
// the Qt event loop.
void ReleaseUiDlgInterface(HevKrUiDlgInterface* dialog);
