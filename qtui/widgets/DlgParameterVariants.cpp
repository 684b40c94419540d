/*
 * Builds the variant window as a thin view over a parameter list: the constructor looks up the
 * list's values by name and hands them to a ParUiTableModel for the table and to click bindings
 * for the buttons. User actions leave as parameter writes, and the table refreshes when
 * ListModification reports a change. The check-box delegate paints a flag and writes it back
 * through the model's setData. With a null list the lookups yield null and the table has no rows.
 */
#include "qtui/widgets/DlgParameterVariants.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "model/parameters/HevKrParUI.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorGuiSvgIconEngine.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

HevKrParValue* valueOf(HevKrParUI* list, const char16_t* name)
{
    // The caller gets a bare pointer without a reference of its own, so the list has to keep the
    // value alive until the caller has stored it.
    return list ? list->GetValue(HevKrWString(name)).Get() : nullptr;
}

// Also null when the value exists but is no HevKrParUIValue. The model's setters accept that null
// and then connect nothing.
HevKrParUIValue* uiValueOf(HevKrParUI* list, const char16_t* name)
{
    return dynamic_cast<HevKrParUIValue*>(valueOf(list, name));
}

QIcon svgIcon(const QString& path)
{
    QIcon icon;
    addIconFile(icon, newSvgIconEngine(icon), path);
    return icon;
}

}  // namespace

// ---- check-box column ----

ColumnDelegateBoolCheckbox::ColumnDelegateBoolCheckbox(QObject* parent) : QtColumnDelegate(parent) {}

QRect ColumnDelegateBoolCheckbox::indicatorRect(const QRect& cell)
{
    QStyle* style = QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight);
    // Both halves are rounded down separately. For a cell with left 100 and width 50 and an
    // indicator 13 wide, the left edge is 100 + 25 - 6 = 119.
    return QRect(cell.left() + cell.width() / 2 - w / 2, cell.top() + cell.height() / 2 - h / 2, w, h);
}

void ColumnDelegateBoolCheckbox::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    paintItemPanel(painter, option, index);
    QStyleOptionButton button;
    button.state = index.data(Qt::DisplayRole).toBool() ? QStyle::State_On : QStyle::State_Off;
    button.rect = indicatorRect(option.rect);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &button, painter);
}

bool ColumnDelegateBoolCheckbox::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                                             const QModelIndex& index)
{
    // With toggle set, the comparison inverts the flag: a shown true gives true != true, so false
    // is written. With toggle clear, the shown value is written again unchanged. A release
    // anywhere in the cell counts, not just one on the indicator.
    if (editable && event && event->type() == QEvent::MouseButtonRelease && model)
        model->setData(index, QVariant(index.data(Qt::DisplayRole).toBool() != toggle), Qt::EditRole);
    // Events count as handled even when nothing was written, so the view does not go on to open a
    // text editor for them.
    return true;
}

// ---- the window ----

void DlgParameterVariants::Form::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("DlgParameterVariants"));
    dialog->resize(419, 146);
    auto* layout = new QVBoxLayout(dialog);
    treeViewParVariantList = new QTreeView(dialog);
    treeViewParVariantList->setObjectName(QStringLiteral("treeViewParVariantList"));
    treeViewParVariantList->setIndentation(0);
    layout->addWidget(treeViewParVariantList);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    // Buttons join the row in the order of the calls below, which sets their order on screen. Form
    // is no QObject; tr is the static one of the enclosing dialog class.
    const auto button = [&](const char* name, const char* text) {
        auto* b = new ZorUiQt::ZorPushButton(dialog);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(tr(text));
        row->addWidget(b);
        return b;
    };
    pushButtonNewSettings = button("pushButtonNewSettings", "New");
    pushButtonSaveInSelected = button("pushButtonSaveInSelected", "Save");
    pushButtonLoadSelected = button("pushButtonLoadSelected", "Load");
    pushButtonDeleteSelected = button("pushButtonDeleteSelected", "Delete");
    pushButtonClose = button("pushButtonClose", "Close");
    dialog->setWindowTitle(tr("Form"));
}

DlgParameterVariants::DlgParameterVariants(HevKrParUI* variantControl, QWidget* parent)
    : QDialog(parent), m_form(new Form), m_variantControl(variantControl)
{
    m_form->setupUi(this);
    HevKrParUI* list = variantControl;

    auto* model = new ParUiTableModel(this);
    ParUiTableModel::Column& names = model->addColumn(valueOf(list, u"FileNameList"));
    names.title = tr("Variant");
    // A double-click on a name flips the parameter given to setEditParameter below, the same
    // LoadSelectedFile that the Load button is bound to.
    names.togglesEdit = true;
    model->addColumn(valueOf(list, u"ShowFileList")).title = tr("Show");
    model->addColumn(valueOf(list, u"DeleteFileList")).title = tr("Delete");
    model->watchListModification(uiValueOf(list, u"ListModification"));
    model->setWorkingRowParameter(valueOf(list, u"WorkingObject"));
    model->setSingleRowSelection(uiValueOf(list, u"ExplicitObject"));
    model->setEditParameter(valueOf(list, u"LoadSelectedFile"));

    QTreeView* tree = m_form->treeViewParVariantList;
    auto* show = new ColumnDelegateBoolIcon(svgIcon(QStringLiteral(":/icons/general/show.svg")),
                                            svgIcon(QStringLiteral(":/icons/general/hide.svg")), this);
    // A view does not take ownership of its column delegates, so both are parented to the dialog.
    tree->setItemDelegateForColumn(1, show);
    tree->setItemDelegateForColumn(2, new ColumnDelegateBoolCheckbox(this));
    // Comes after setSingleRowSelection, because attaching hands the view only a selection model
    // that already exists.
    model->attachToView(tree);

    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    // Per-section modes need sections to exist, so this has to follow attachToView and the three
    // addColumn calls.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    header->resizeSection(1, 50);
    header->resizeSection(2, 50);

    ZorUiQt::bindClickToToggle(uiValueOf(list, u"CreateNewFile"), this, m_form->pushButtonNewSettings);
    ZorUiQt::bindClickToToggle(uiValueOf(list, u"SaveAsSelectedFile"), this, m_form->pushButtonSaveInSelected);
    ZorUiQt::bindClickToToggle(uiValueOf(list, u"LoadSelectedFile"), this, m_form->pushButtonLoadSelected);
    ZorUiQt::bindClickToToggle(uiValueOf(list, u"DeleteMarkedFiles"), this, m_form->pushButtonDeleteSelected);
    // close() sends a close event, so this button takes the same path through closeEvent as the
    // window frame's own.
    connect(m_form->pushButtonClose, &QAbstractButton::clicked, this, &QWidget::close);
    adjustSize();
}

DlgParameterVariants::~DlgParameterVariants()
{
    m_variantControl = nullptr;
    // Form only points at the widgets. They are children of the dialog and are destroyed by the
    // base class after this.
    delete m_form;
}

void DlgParameterVariants::closeEvent(QCloseEvent* event)
{
    // Without a list no parameter could hide the window, so it closes like an ordinary dialog.
    if (!m_variantControl) {
        QDialog::closeEvent(event);
        return;
    }
    // The window stays until the parameters hide it.
    event->ignore();
    HevKrRefPtr<HevKrParValue> show(m_variantControl->GetValue(HevKrWString(u"ShowDialog")));
    if (show) show->SetBool(false);
}
