#include "qtui/dialogs/CmdDlgOffsetCurve.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgOffsetCurve", CmdDlgOffsetCurve);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents. The curve's box
// is made after the normal's button although it stands in the first row, so
// keyboard focus reaches it late.
class CmdDlgOffsetCurveForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorLabel* label_2;
    ZorSelectionBox* selectionBoxSupport;
    ZorLabel* label_3;
    ZorSelectionBox* selectionBoxDirection;
    ZorLabel* label_4;
    QHBoxLayout* horizontalLayout;
    ZorDoubleSpinBox* spinBoxOffset;
    ZorToolButton* toolButtonNegateOrder;
    ZorLabel* label_5;
    ZorSpinBox* spinBoxOrder;
    ZorCheckButton* checkButtonNormal;
    ZorSelectionBox* selectionBoxCurve;
    ZorCheckButton* checkButtonExtrapolate;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgOffsetCurve"));
        form->resize(324, 275);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_2);
        selectionBoxSupport = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxSupport");
        cmdDlgPolicy(selectionBoxSupport, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        formLayout->setWidget(1, QFormLayout::FieldRole, selectionBoxSupport);
        label_3 = cmdDlgNamed(new ZorLabel(form), "label_3");
        formLayout->setWidget(2, QFormLayout::LabelRole, label_3);
        selectionBoxDirection = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxDirection");
        formLayout->setWidget(2, QFormLayout::FieldRole, selectionBoxDirection);
        label_4 = cmdDlgNamed(new ZorLabel(form), "label_4");
        cmdDlgPolicy(label_4, QSizePolicy::Preferred, QSizePolicy::Expanding);
        formLayout->setWidget(3, QFormLayout::LabelRole, label_4);
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout");
        spinBoxOffset = cmdDlgNamed(new ZorDoubleSpinBox(form), "spinBoxOffset");
        horizontalLayout->addWidget(spinBoxOffset);
        toolButtonNegateOrder = cmdDlgNamed(new ZorToolButton(form), "toolButtonNegateOrder");
        toolButtonNegateOrder->setIcon(cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Invert.svg"));
        horizontalLayout->addWidget(toolButtonNegateOrder);
        formLayout->setLayout(3, QFormLayout::FieldRole, horizontalLayout);
        label_5 = cmdDlgNamed(new ZorLabel(form), "label_5");
        formLayout->setWidget(4, QFormLayout::LabelRole, label_5);
        spinBoxOrder = cmdDlgNamed(new ZorSpinBox(form), "spinBoxOrder");
        formLayout->setWidget(4, QFormLayout::FieldRole, spinBoxOrder);
        checkButtonNormal = cmdDlgNamed(new ZorCheckButton(form), "checkButtonNormal");
        formLayout->setWidget(5, QFormLayout::SpanningRole, checkButtonNormal);
        selectionBoxCurve = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxCurve");
        cmdDlgPolicy(selectionBoxCurve, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        formLayout->setWidget(0, QFormLayout::FieldRole, selectionBoxCurve);
        checkButtonExtrapolate = cmdDlgNamed(new ZorCheckButton(form), "checkButtonExtrapolate");
        formLayout->setWidget(6, QFormLayout::SpanningRole, checkButtonExtrapolate);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgOffsetCurve", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Curve"));
        label_2->setText(tr("Surface"));
        label_3->setText(tr("Direction"));
        label_4->setText(tr("Offset"));
        toolButtonNegateOrder->setToolTip(tr("Invert"));
        label_5->setText(tr("Order"));
        checkButtonNormal->setText(tr("Normal"));
        checkButtonExtrapolate->setText(tr("Extrapolate"));
    }
};

CmdDlgOffsetCurve::CmdDlgOffsetCurve(const HevKrUiDlgDescription* description,
                                     HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgOffsetCurveForm)
{
    setUpContent(*m_form);

    CmdDlgOffsetCurveForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    find.selection(u"InputCurve", f.selectionBoxCurve, this);
    find.selection(u"Support", f.selectionBoxSupport, this);
    // The offset goes along the support or in a plane: a surface normal is
    // no way to give its direction.
    find.direction(u"InputDirection", f.selectionBoxDirection, this, false);
    bind.spin(u"OffsetValue1", f.spinBoxOffset);
    // Each click flips the side; the button shows no value.
    bind.click(u"OtherSide", f.toolButtonNegateOrder);
    bindSpinBox(bind.proxy(u"ApproxOrder", K::Int, {f.spinBoxOrder}), f.spinBoxOrder);
    bind.check(u"SurfaceNormal", f.checkButtonNormal);
    bind.check(u"Extrapolation", f.checkButtonExtrapolate);
}

CmdDlgOffsetCurve::~CmdDlgOffsetCurve() { delete m_form; }
