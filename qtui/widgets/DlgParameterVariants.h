// The small window of a tool dialog's named variants: the variant-control
// list's names, "Show" flags and "Delete" marks as a table, and buttons for
// New, Save, Load and Delete. Every button, cell click and double-click only
// writes a parameter of the list; the command's variant control does the
// work. Closing the window asks the parameters to hide it.
#pragma once

#include <QDialog>

#include "framework/HevKrEventSubscriber.h"
#include "qtui/widgets/ZorTableDelegates.h"

class HevKrParUI;
class QTreeView;

namespace ZorUiQt {
class ZorPushButton;
}

class ColumnDelegateBoolCheckbox : public QtColumnDelegate {
    Q_OBJECT
public:
    explicit ColumnDelegateBoolCheckbox(QObject* parent = nullptr);

    // The indicator's rectangle, centred in the cell.
    static QRect indicatorRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    bool editable = true;
    bool toggle = true;
};

class DlgParameterVariants : public QDialog {
    Q_OBJECT
public:
    // The widgets of the form, children of the dialog.
    struct Form {
        QTreeView* treeViewParVariantList = nullptr;
        ZorUiQt::ZorPushButton* pushButtonNewSettings = nullptr;
        ZorUiQt::ZorPushButton* pushButtonSaveInSelected = nullptr;
        ZorUiQt::ZorPushButton* pushButtonLoadSelected = nullptr;
        ZorUiQt::ZorPushButton* pushButtonDeleteSelected = nullptr;
        ZorUiQt::ZorPushButton* pushButtonClose = nullptr;
        void setupUi(QDialog* dialog);
    };

    DlgParameterVariants(HevKrParUI* variantControl, QWidget* parent);
    ~DlgParameterVariants() override;

    const Form& form() const { return *m_form; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Form* m_form;
    HevKrSubscriberPtr<HevKrParUI> m_variantControl;
};
