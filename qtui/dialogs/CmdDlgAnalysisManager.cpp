#include "qtui/dialogs/CmdDlgAnalysisManager.h"

#include <QCoreApplication>

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorTableDelegates.h"
#include "qtui/widgets/ZorValueButtons.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgAnalysisManager", CmdDlgAnalysisManager);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgAnalysisManagerForm {
public:
    QVBoxLayout* verticalLayout;
    QTreeView* treeView;
    ZorCheckButton* checkButtonSameType;
    QHBoxLayout* horizontalLayout;
    ZorPushButton* pushButtonEdit;
    ZorPushButton* pushButtonShowHide;
    ZorPushButton* pushButtonDelete;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgAnalysisManager"));
        form->resize(257, 143);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        treeView = cmdDlgNamed(new QTreeView(form), "treeView");
        treeView->setIndentation(0);
        verticalLayout->addWidget(treeView);
        checkButtonSameType = cmdDlgNamed(new ZorCheckButton(form), "checkButtonSameType");
        cmdDlgPolicy(checkButtonSameType, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addWidget(checkButtonSameType);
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
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgAnalysisManager", text); };
        form->setWindowTitle(tr("Form"));
        checkButtonSameType->setText(tr("Same Type"));
        pushButtonEdit->setToolTip(tr("Edit the selected analysis"));
        pushButtonEdit->setText(tr("Edit"));
        pushButtonShowHide->setText(tr("Hide/Show"));
        pushButtonDelete->setToolTip(tr("Delete the selected analysis"));
        pushButtonDelete->setText(tr("Delete"));
    }
};

CmdDlgAnalysisManager::CmdDlgAnalysisManager(const HevKrUiDlgDescription* description,
                                             HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgAnalysisManagerForm)
{
    auto* content = new QWidget;
    content->setObjectName(QString::fromLatin1(metaObject()->className()));
    m_form->setupUi(content);
    setContentWidget(content);
    collectTreeViews(content);

    CmdDlgAnalysisManagerForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgAnalysisManager", text); };

    // 1. The delegates: the visibility column shows the show and hide icons
    // and a click flips it; the colour column opens the colour chooser.
    auto* visibleDelegate = new ColumnDelegateBoolIcon(cmdDlgFormIcon(":/icons/general/show.svg"),
                                                       cmdDlgFormIcon(":/icons/general/hide.svg"), this);
    auto* colorDelegate = new ColumnDelegateColor(this);

    // A missing table parameter is reported but leaves the table usable: its
    // column stays empty, or the refresh, row or selection link is off.
    // 2. The table over the four list parameters; the name column is the
    // activation column (a double click edits the analysis).
    m_model = new ParUiTableModel(this);
    ParUiTableModel::Column& names = m_model->addColumn(find.value(u"ObjectNameList", K::Any, {}));
    names.title = tr("Analysis");
    names.togglesEdit = true;
    // The type column shows the type as text and takes no edits.
    ParUiTableModel::Column& types = m_model->addColumn(find.value(u"ObjectTypeList", K::Any, {}));
    types.title = tr("Type");
    types.editable = false;
    ParUiTableModel::Column& colors = m_model->addColumn(find.value(u"ObjectColorList", K::IntVector, {}));
    colors.title = tr("Color");
    ParUiTableModel::Column& visible = m_model->addColumn(find.value(u"ObjectVisibleList", K::Any, {}));
    visible.title = tr("Visible");

    // 3. Columns 1 to 3 get their delegates; the names keep the view's.
    f.treeView->setItemDelegateForColumn(2, colorDelegate);
    f.treeView->setItemDelegateForColumn(3, visibleDelegate);

    // 4. Refresh, the edited row, the selected row and the edit toggle.
    m_model->watchListModification(find.value(u"ListModification", K::Bool, {}));
    m_model->setWorkingRowParameter(find.value(u"WorkingObject", K::Int, {}));
    m_model->setSingleRowSelection(find.value(u"ExplicitObject", K::Int, {}));
    m_model->setEditParameter(find.value(u"EditObject", K::Bool, {}));
    m_model->attachToView(f.treeView);

    // 5. The header: the name column stretches, the others keep 25 pixels.
    QHeaderView* header = f.treeView->header();
    header->setStretchLastSection(false);
    // The style's minimum would widen the narrow columns.
    header->setMinimumSectionSize(std::min(header->minimumSectionSize(), 25));
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int section = 1; section < 4; ++section) {
        header->setSectionResizeMode(section, QHeaderView::Fixed);
        header->resizeSection(section, 25);
    }

    // 6. The switch, then the three buttons.
    bind.check(u"SameType", f.checkButtonSameType);
    bind.click(u"EditObject", f.pushButtonEdit);
    bind.click(u"ShowHideAll", f.pushButtonShowHide);
    bind.click(u"DeleteObject", f.pushButtonDelete);

    // 7.
    adjustSize();
}

CmdDlgAnalysisManager::~CmdDlgAnalysisManager() { delete m_form; }
