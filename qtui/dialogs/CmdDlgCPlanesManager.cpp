#include "qtui/dialogs/CmdDlgCPlanesManager.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgCPlanesManager", CmdDlgCPlanesManager);

using namespace ZorUiQt;

namespace {

// The visible column: 1 shows the "show" icon, 0 the "hide" icon, any other
// value none; a click steps to the next icon's value: 0 to 1, 1 to 0, and a
// value without icon to 0.
class CPlanesVisibleIconDelegate : public QtColumnDelegate {
public:
    explicit CPlanesVisibleIconDelegate(QObject* parent)
        : QtColumnDelegate(parent), m_show(QStringLiteral(":/icons/general/show.svg")),
          m_hide(QStringLiteral(":/icons/general/hide.svg"))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        paintItemPanel(painter, option, index);
        bool ok = false;
        const int value = index.data(Qt::DisplayRole).toInt(&ok);
        if (!ok || (value != 0 && value != 1)) return;
        (value == 1 ? m_show : m_hide).paint(painter, option.rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                     const QModelIndex& index) override
    {
        if (event && event->type() == QEvent::MouseButtonRelease && model) {
            bool ok = false;
            const int value = index.data(Qt::DisplayRole).toInt(&ok);
            if (!ok) return true;
            model->setData(index, QVariant(value == 0 ? 1 : 0), Qt::EditRole);
        }
        return true;
    }

private:
    QIcon m_show;
    QIcon m_hide;
};

}  // namespace

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgCPlanesManagerForm {
public:
    QVBoxLayout* verticalLayout;
    QTreeView* treeView;
    QHBoxLayout* horizontalLayout;
    ZorPushButton* pushButtonEdit;
    ZorPushButton* pushButtonShowHide;
    ZorPushButton* pushButtonDelete;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgCPlanesManager"));
        form->resize(400, 300);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        treeView = cmdDlgNamed(new QTreeView(form), "treeView");
        treeView->setIndentation(0);
        verticalLayout->addWidget(treeView);
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout");
        pushButtonEdit = cmdDlgNamed(new ZorPushButton(form), "pushButtonEdit");
        horizontalLayout->addWidget(pushButtonEdit);
        pushButtonShowHide = cmdDlgNamed(new ZorPushButton(form), "pushButtonShowHide");
        horizontalLayout->addWidget(pushButtonShowHide);
        pushButtonDelete = cmdDlgNamed(new ZorPushButton(form), "pushButtonDelete");
        horizontalLayout->addWidget(pushButtonDelete);
        verticalLayout->addLayout(horizontalLayout);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgCPlanesManager", text); };
        form->setWindowTitle(tr("Form"));
        pushButtonEdit->setToolTip(tr("Edit the selected plane"));
        pushButtonEdit->setText(tr("Edit"));
        pushButtonShowHide->setText(tr("Show/Hide"));
        pushButtonDelete->setToolTip(tr("Delete the selected plane"));
        pushButtonDelete->setText(tr("Delete"));
    }
};

CmdDlgCPlanesManager::CmdDlgCPlanesManager(const HevKrUiDlgDescription* description,
                                           HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgCPlanesManagerForm)
{
    auto* content = new QWidget;
    content->setObjectName(QString::fromLatin1(metaObject()->className()));
    m_form->setupUi(content);
    setContentWidget(content);
    collectTreeViews(content);

    CmdDlgCPlanesManagerForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgCPlanesManager", text); };

    // The name column: the current plane's row bold and underlined.
    auto* names = new ColumnDelegateText(this);
    if (HevKrParUIValue* current = find.value(u"CurrentPlaneIndex", K::Int, {f.treeView}))
        names->setCurrentRowParameter(current);
    auto* visible = new CPlanesVisibleIconDelegate(this);

    m_model = new ParUiTableModel(this);
    {
        ParUiTableModel::Column& column = m_model->addColumn(find.value(u"PlaneNameList", K::Any, {f.treeView}));
        column.title = tr("Plane");
        column.togglesEdit = true;
    }
    {
        ParUiTableModel::Column& column =
            m_model->addColumn(find.value(u"PlaneVisibleList", K::IntVector, {f.treeView}));
        column.title = tr("Visible");
        column.editable = false;
    }
    if (HevKrParUIValue* toggle = find.value(u"PlaneTableModification", K::Bool, {f.treeView}))
        m_model->watchListModification(toggle);
    m_model->setWorkingRowParameter(find.value(u"WorkingObject", K::Int, {f.treeView}));
    if (HevKrParUIValue* selected = find.value(u"ExplicitObject", K::Int, {f.treeView}))
        m_model->setSingleRowSelection(selected);
    m_model->setEditParameter(find.value(u"EditObject", K::Bool, {f.treeView}));
    m_model->attachToView(f.treeView);
    f.treeView->setItemDelegateForColumn(0, names);
    f.treeView->setItemDelegateForColumn(1, visible);

    QHeaderView* header = f.treeView->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // The style's minimum section size is wider than the icon column.
    header->setMinimumSectionSize(std::min(header->minimumSectionSize(), 25));
    header->resizeSection(1, 25);
    header->setSectionResizeMode(1, QHeaderView::Interactive);

    bind.click(u"EditObject", f.pushButtonEdit);
    bind.click(u"ShowHideAll", f.pushButtonShowHide);
    bind.click(u"DeleteObject", f.pushButtonDelete);
    adjustSize();
}

CmdDlgCPlanesManager::~CmdDlgCPlanesManager() { delete m_form; }
