#include "qtui/dialogs/CmdDlgConvert.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgConvert", CmdDlgConvert);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation, which is also the keyboard focus order. The widgets
// belong to their Qt parents.
class CmdDlgConvertForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorRadioButton* radioButtonOrder;
    QHBoxLayout* horizontalLayout_2;
    ZorSpinBox* spinBoxOrderU;
    ZorSpinBox* spinBoxOrderV;
    ZorRadioButton* radioButtonTolerance;
    QHBoxLayout* horizontalLayout_3;
    ZorDoubleSpinBox* doubleSpinBoxTolerance;
    ZorSpinBox* spinBoxMaxOrder;
    ZorRadioButton* radioButtonExact;
    QCheckBox* checkButtonSmoothing;
    QHBoxLayout* horizontalLayout_4;
    ZorDoubleSpinBox* doubleSpinBoxSmoothing;
    ZorCheckButton* checkButtonChordal;
    ZorToleranceFrame* resultFrame;
    ZorSelectionBox* selectionBoxInput;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgConvert"));
        form->resize(231, 264);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        radioButtonOrder = cmdDlgNamed(new ZorRadioButton(form), "radioButtonOrder");
        cmdDlgPolicy(radioButtonOrder, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(1, QFormLayout::LabelRole, radioButtonOrder);
        horizontalLayout_2 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_2");
        spinBoxOrderU = cmdDlgNamed(new ZorSpinBox(form), "spinBoxOrderU");
        horizontalLayout_2->addWidget(spinBoxOrderU);
        spinBoxOrderV = cmdDlgNamed(new ZorSpinBox(form), "spinBoxOrderV");
        horizontalLayout_2->addWidget(spinBoxOrderV);
        formLayout->setLayout(1, QFormLayout::FieldRole, horizontalLayout_2);
        radioButtonTolerance = cmdDlgNamed(new ZorRadioButton(form), "radioButtonTolerance");
        cmdDlgPolicy(radioButtonTolerance, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(2, QFormLayout::LabelRole, radioButtonTolerance);
        horizontalLayout_3 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_3");
        doubleSpinBoxTolerance = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxTolerance");
        horizontalLayout_3->addWidget(doubleSpinBoxTolerance);
        spinBoxMaxOrder = cmdDlgNamed(new ZorSpinBox(form), "spinBoxMaxOrder");
        horizontalLayout_3->addWidget(spinBoxMaxOrder);
        formLayout->setLayout(2, QFormLayout::FieldRole, horizontalLayout_3);
        radioButtonExact = cmdDlgNamed(new ZorRadioButton(form), "radioButtonExact");
        formLayout->setWidget(3, QFormLayout::LabelRole, radioButtonExact);
        checkButtonSmoothing = cmdDlgNamed(new QCheckBox(form), "checkButtonSmoothing");
        cmdDlgPolicy(checkButtonSmoothing, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(4, QFormLayout::LabelRole, checkButtonSmoothing);
        horizontalLayout_4 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_4");
        doubleSpinBoxSmoothing = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxSmoothing");
        horizontalLayout_4->addWidget(doubleSpinBoxSmoothing);
        formLayout->setLayout(4, QFormLayout::FieldRole, horizontalLayout_4);
        checkButtonChordal = cmdDlgNamed(new ZorCheckButton(form), "checkButtonChordal");
        formLayout->setWidget(5, QFormLayout::LabelRole, checkButtonChordal);
        resultFrame = cmdDlgNamed(new ZorToleranceFrame(form), "resultFrame");
        formLayout->setWidget(6, QFormLayout::SpanningRole, resultFrame);
        // Made last, so it comes last in the focus order though it stands in
        // the first row.
        selectionBoxInput = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxInput");
        cmdDlgPolicy(selectionBoxInput, QSizePolicy::Preferred, QSizePolicy::Preferred);
        formLayout->setWidget(0, QFormLayout::FieldRole, selectionBoxInput);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgConvert", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Input"));
        radioButtonOrder->setText(tr("Order"));
        radioButtonTolerance->setText(tr("Tolerance"));
        doubleSpinBoxTolerance->setToolTip(tr("End"));
        radioButtonExact->setText(tr("Exact"));
        checkButtonSmoothing->setText(tr("Smoothing"));
        checkButtonChordal->setText(tr("Chordal"));
        resultFrame->setBoxTitle(tr("Deviation"));
    }
};

CmdDlgConvert::CmdDlgConvert(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                             QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgConvertForm)
{
    setUpContent(*m_form);

    CmdDlgConvertForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    find.selection(u"Input", f.selectionBoxInput, this);
    // The three modes are one choice only through "Type": each button is
    // checked exactly when the parameter holds its own value.
    ParUiValueQtProxy* type =
        bind.proxy(u"Type", K::Int, {f.radioButtonOrder, f.radioButtonTolerance, f.radioButtonExact});
    int own = 0;
    for (ZorRadioButton* button : {f.radioButtonOrder, f.radioButtonTolerance, f.radioButtonExact}) {
        button->setOwnValue(own++);
        bindRadioButton(type, button);
    }
    bindSpinBox(bind.proxy(u"OrderU", K::Int, {f.spinBoxOrderU}), f.spinBoxOrderU);
    bindSpinBox(bind.proxy(u"OrderV", K::Int, {f.spinBoxOrderV}), f.spinBoxOrderV);
    bind.spin(u"Tolerance", f.doubleSpinBoxTolerance);
    bindSpinBox(bind.proxy(u"MaxOrder", K::Int, {f.spinBoxMaxOrder}), f.spinBoxMaxOrder);
    // A plain check box carries no parameter help.
    bindPlainCheckBox(find.value(u"Smoothing", K::Bool, {f.checkButtonSmoothing}), this, f.checkButtonSmoothing);
    bind.spin(u"SmoothingFactor", f.doubleSpinBoxSmoothing);
    bind.check(u"Chordal", f.checkButtonChordal);
    ZorLabel* deviation = f.resultFrame->addLabel();
    bindLabelNumber(bind.proxy(u"Deviation", K::Double, {deviation}), deviation);
    adjustSize();
}

CmdDlgConvert::~CmdDlgConvert() { delete m_form; }
