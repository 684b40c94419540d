#include "qtui/dialogs/CmdDlgFill.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgFill", CmdDlgFill);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgFillForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorSelectionBox* selectionBoxCurves;
    ZorLabel* label_3;
    ZorContinuityButtons* continuityButtons;
    ZorLabel* label_2;
    ZorDoubleSpinBox* spinBoxTolerance;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgFill"));
        form->resize(331, 292);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        selectionBoxCurves = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxCurves");
        cmdDlgPolicy(selectionBoxCurves, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        // At least three boundary curves in view, four when there is room.
        selectionBoxCurves->setMinVisibleItems(3);
        selectionBoxCurves->setOptVisibleItems(4);
        formLayout->setWidget(0, QFormLayout::FieldRole, selectionBoxCurves);
        label_3 = cmdDlgNamed(new ZorLabel(form), "label_3");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_3);
        continuityButtons = cmdDlgNamed(new ZorContinuityButtons(form), "continuityButtons");
        formLayout->setWidget(1, QFormLayout::FieldRole, continuityButtons);
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        formLayout->setWidget(2, QFormLayout::LabelRole, label_2);
        spinBoxTolerance = cmdDlgNamed(new ZorDoubleSpinBox(form), "spinBoxTolerance");
        formLayout->setWidget(2, QFormLayout::FieldRole, spinBoxTolerance);

        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgFill", text); };
        form->setWindowTitle(tr("Orvane Surface from Curves"));
        label->setText(tr("Curves"));
        label_3->setText(tr("Continuity"));
        label_2->setText(tr("Tolerance"));
    }
};

CmdDlgFill::CmdDlgFill(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                       QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgFillForm)
{
    setUpContent(*m_form);

    CmdDlgFillForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;

    bindContinuityButtons(new ParUiValueQtProxy(find.value(u"Continuity", K::Int, {f.continuityButtons}), this),
                          f.continuityButtons);
    bindDoubleSpinBox(new ParUiValueQtProxy(find.value(u"Tolerance", K::Double, {f.spinBoxTolerance}), this),
                      f.spinBoxTolerance);
    find.selection(u"Curves", f.selectionBoxCurves, this);
    adjustSize();
}

CmdDlgFill::~CmdDlgFill() { delete m_form; }
