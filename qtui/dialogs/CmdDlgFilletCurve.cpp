#include "qtui/dialogs/CmdDlgFilletCurve.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QWidget>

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

ZOR_REGISTER_UI_DIALOG("CmdDlgFilletCurve", CmdDlgFilletCurve);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgFilletCurveForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    QHBoxLayout* horizontalLayout_3;
    ZorSelectionBox* selectionBoxCurve1;
    ZorToolButton* toolButtonTrim1;
    ZorLabel* label_2;
    QHBoxLayout* horizontalLayout_4;
    ZorSelectionBox* selectionBoxCurve2;
    ZorToolButton* toolButtonTrim2;
    ZorLabel* label_4;
    ZorSelectionBox* selectionBoxPoint;
    ZorLabel* label_3;
    QHBoxLayout* horizontalLayout_2;
    ZorContinuityButtons* continuityButtons;
    ZorLabel* labelRadiusText2;
    ZorDoubleSpinBox* doubleSpinBoxRadius;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgFilletCurve"));
        form->resize(216, 191);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        // Both trim buttons show the one icon.
        const QIcon trim = cmdDlgFormIcon(":/icons/commands/Trim.svg");

        // Row 1 holds nothing.
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        horizontalLayout_3 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_3");
        selectionBoxCurve1 = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxCurve1");
        cmdDlgPolicy(selectionBoxCurve1, QSizePolicy::Preferred, QSizePolicy::Fixed);
        horizontalLayout_3->addWidget(selectionBoxCurve1);
        toolButtonTrim1 = cmdDlgNamed(new ZorToolButton(form), "toolButtonTrim1");
        toolButtonTrim1->setIcon(trim);
        horizontalLayout_3->addWidget(toolButtonTrim1);
        formLayout->setLayout(0, QFormLayout::FieldRole, horizontalLayout_3);

        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        formLayout->setWidget(2, QFormLayout::LabelRole, label_2);
        horizontalLayout_4 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_4");
        selectionBoxCurve2 = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxCurve2");
        cmdDlgPolicy(selectionBoxCurve2, QSizePolicy::Preferred, QSizePolicy::Fixed);
        horizontalLayout_4->addWidget(selectionBoxCurve2);
        toolButtonTrim2 = cmdDlgNamed(new ZorToolButton(form), "toolButtonTrim2");
        toolButtonTrim2->setIcon(trim);
        horizontalLayout_4->addWidget(toolButtonTrim2);
        formLayout->setLayout(2, QFormLayout::FieldRole, horizontalLayout_4);

        label_4 = cmdDlgNamed(new ZorLabel(form), "label_4");
        formLayout->setWidget(3, QFormLayout::LabelRole, label_4);
        selectionBoxPoint = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxPoint");
        formLayout->setWidget(3, QFormLayout::FieldRole, selectionBoxPoint);

        label_3 = cmdDlgNamed(new ZorLabel(form), "label_3");
        formLayout->setWidget(4, QFormLayout::LabelRole, label_3);
        horizontalLayout_2 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_2");
        continuityButtons = cmdDlgNamed(new ZorContinuityButtons(form), "continuityButtons");
        horizontalLayout_2->addWidget(continuityButtons);
        formLayout->setLayout(4, QFormLayout::FieldRole, horizontalLayout_2);

        labelRadiusText2 = cmdDlgNamed(new ZorLabel(form), "labelRadiusText2");
        formLayout->setWidget(5, QFormLayout::LabelRole, labelRadiusText2);
        doubleSpinBoxRadius = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxRadius");
        formLayout->setWidget(5, QFormLayout::FieldRole, doubleSpinBoxRadius);

        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgFilletCurve", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Curve 1"));
        selectionBoxCurve1->setToolTip(QString());
        toolButtonTrim1->setToolTip(tr("Trim Curve 1"));
        label_2->setText(tr("Curve 2"));
        selectionBoxCurve2->setToolTip(QString());
        toolButtonTrim2->setToolTip(tr("Trim Curve 2"));
        label_4->setText(tr("Point"));
        selectionBoxPoint->setToolTip(QString());
        label_3->setText(tr("Continuity"));
        labelRadiusText2->setText(tr("Radius"));
    }
};

CmdDlgFilletCurve::CmdDlgFilletCurve(const HevKrUiDlgDescription* description,
                                     HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgFilletCurveForm)
{
    setUpContent(*m_form);

    CmdDlgFilletCurveForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    find.selection(u"Curve1", f.selectionBoxCurve1, this);
    find.selection(u"Curve2", f.selectionBoxCurve2, this);
    bind.toggle(u"TrimCrv1", f.toolButtonTrim1);
    bind.toggle(u"TrimCrv2", f.toolButtonTrim2);
    find.selection(u"Point", f.selectionBoxPoint, this);
    bindContinuityButtons(bind.proxy(u"Continuity", K::Int, {f.continuityButtons}), f.continuityButtons);
    bind.spin(u"Radius", f.doubleSpinBoxRadius);
    // The form keeps its initial size: no adjustSize.
}

CmdDlgFilletCurve::~CmdDlgFilletCurve() { delete m_form; }
