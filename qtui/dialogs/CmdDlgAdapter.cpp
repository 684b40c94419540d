#include "qtui/dialogs/CmdDlgAdapter.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QWidget>

#include <algorithm>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgAdapter", CmdDlgAdapter);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents. Row 2 of
// the form layout stays empty.
class CmdDlgAdapterForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label_2;
    ZorSelectionBox* selectionBoxFillets;
    ZorLabel* label_6;
    ZorSelectionBox* selectionBoxSupports;
    ZorLabel* label_3;
    QHBoxLayout* horizontalLayout_2;
    ZorContinuityButtons* continuityButtons;
    ZorCheckButton* checkButtonTrim;
    ZorComboBoxInt* comboBoxTrimMode;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgAdapter"));
        form->resize(216, 240);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        formLayout->setWidget(0, QFormLayout::LabelRole, label_2);
        selectionBoxFillets = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxFillets");
        cmdDlgPolicy(selectionBoxFillets, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        selectionBoxFillets->setMinimumSize(QSize(0, 70));
        selectionBoxFillets->setMinVisibleItems(3);
        selectionBoxFillets->setOptVisibleItems(3);
        formLayout->setWidget(0, QFormLayout::FieldRole, selectionBoxFillets);
        label_6 = cmdDlgNamed(new ZorLabel(form), "label_6");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_6);
        selectionBoxSupports = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxSupports");
        cmdDlgPolicy(selectionBoxSupports, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        selectionBoxSupports->setMinVisibleItems(3);
        selectionBoxSupports->setOptVisibleItems(3);
        formLayout->setWidget(1, QFormLayout::FieldRole, selectionBoxSupports);
        label_3 = cmdDlgNamed(new ZorLabel(form), "label_3");
        formLayout->setWidget(3, QFormLayout::LabelRole, label_3);
        horizontalLayout_2 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_2");
        continuityButtons = cmdDlgNamed(new ZorContinuityButtons(form), "continuityButtons");
        horizontalLayout_2->addWidget(continuityButtons);
        formLayout->setLayout(3, QFormLayout::FieldRole, horizontalLayout_2);
        checkButtonTrim = cmdDlgNamed(new ZorCheckButton(form), "checkButtonTrim");
        cmdDlgPolicy(checkButtonTrim, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(4, QFormLayout::LabelRole, checkButtonTrim);
        comboBoxTrimMode = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxTrimMode");
        cmdDlgPolicy(comboBoxTrimMode, QSizePolicy::Preferred, QSizePolicy::Fixed);
        formLayout->setWidget(4, QFormLayout::FieldRole, comboBoxTrimMode);

        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgAdapter", text); };
        form->setWindowTitle(tr("Form"));
        label_2->setText(tr("Fillets"));
        label_6->setText(tr("Supports"));
        label_3->setText(tr("Continuity"));
        checkButtonTrim->setText(tr("Trim"));
    }
};

CmdDlgAdapter::CmdDlgAdapter(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                             QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgAdapterForm)
{
    setUpContent(*m_form);

    CmdDlgAdapterForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;

    find.selection(u"Fillets", f.selectionBoxFillets, this);
    find.selection(u"Supports", f.selectionBoxSupports, this);
    auto* continuity = new ParUiValueQtProxy(find.value(u"ContinuityToFillets", K::Int, {f.continuityButtons}), this);
    bindContinuityButtons(continuity, f.continuityButtons);
    bindCheckButton(find.value(u"GlobalTrim", K::Bool, {f.checkButtonTrim}), this, f.checkButtonTrim);
    addCmdDlgComboItems(*metaObject(), f.comboBoxTrimMode, {{0, "Cut"}, {1, "Fill"}});
    // No operator holds "TrimSelection": whoever opens this dialog supplies
    // it in the group, or the box stays disabled and the name is reported.
    bindComboBoxInt(find.value(u"TrimSelection", K::Int, {f.comboBoxTrimMode}), this, f.comboBoxTrimMode);
    // The fillets' box keeps its least height of 70 also once its rows
    // (sized when the binding gave it its model) ask for less.
    f.selectionBoxFillets->setMinimumHeight(std::max(70, f.selectionBoxFillets->minimumHeight()));
    // The dialog keeps the size of its form.
}

CmdDlgAdapter::~CmdDlgAdapter() { delete m_form; }
