#include "qtui/dialogs/CmdDlgConnectChecker.h"

#include <array>
#include <cmath>
#include <limits>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include "framework/HevKrEvent.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgConnectChecker", CmdDlgConnectChecker);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgConnectCheckerForm {
public:
    QVBoxLayout* verticalLayout;
    QGroupBox* groupBoxInput;
    QFormLayout* layoutInput;
    ZorSelectionBox* selectionBoxInput;
    ZorLabel* label;
    QHBoxLayout* layoutContinuity;
    ZorContinuityButtons* continuityButtons;
    ZorToolButton* checkButtonOneContinuity;
    QLabel* label_5;
    ZorSpinBox* spinBoxNoPoints;
    QLabel* label_6;
    ZorDoubleSpinBox* doubleSpinBoxMaxGap;
    ZorCheckButton* checkButtonDisplay;
    QCheckBox* checkButtonComb;
    QGroupBox* groupBoxTolerances;
    QGridLayout* layoutTolerances;
    ZorLabel* label_13;
    ZorDoubleSpinBox* spinBoxG0Tolerance;
    ZorLabel* label_14;
    ZorDoubleSpinBox* spinBoxG1Tolerance;
    ZorLabel* label_3;
    ZorDoubleSpinBox* spinBoxG2Tolerance;
    ZorLabel* label_7;
    ZorDoubleSpinBox* spinBoxG3Tolerance;
    ZorResetButton* pushButtonGetTolerances;
    ZorToleranceFrame* resultFrame;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgConnectChecker"));
        form->resize(303, 545);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");

        // ---- "Input"
        groupBoxInput = cmdDlgNamed(new QGroupBox(form), "groupBoxInput");
        layoutInput = cmdDlgNamed(new QFormLayout(groupBoxInput), "layoutInput");
        selectionBoxInput = cmdDlgNamed(new ZorSelectionBox(groupBoxInput), "selectionBoxInput");
        selectionBoxInput->setMinVisibleItems(3);
        layoutInput->setWidget(0, QFormLayout::SpanningRole, selectionBoxInput);

        label = cmdDlgNamed(new ZorLabel(groupBoxInput), "label");
        layoutInput->setWidget(1, QFormLayout::LabelRole, label);
        layoutContinuity = cmdDlgNamed(new QHBoxLayout(), "layoutContinuity");
        continuityButtons = cmdDlgNamed(new ZorContinuityButtons(groupBoxInput), "continuityButtons");
        layoutContinuity->addWidget(continuityButtons);
        layoutContinuity->addItem(new QSpacerItem(5, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        checkButtonOneContinuity = cmdDlgNamed(new ZorToolButton(groupBoxInput), "checkButtonOneContinuity");
        checkButtonOneContinuity->setIcon(cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Link.svg"));
        layoutContinuity->addWidget(checkButtonOneContinuity);
        layoutContinuity->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        layoutInput->setLayout(1, QFormLayout::FieldRole, layoutContinuity);

        label_5 = cmdDlgNamed(new QLabel(groupBoxInput), "label_5");
        layoutInput->setWidget(2, QFormLayout::LabelRole, label_5);
        spinBoxNoPoints = cmdDlgNamed(new ZorSpinBox(groupBoxInput), "spinBoxNoPoints");
        layoutInput->setWidget(2, QFormLayout::FieldRole, spinBoxNoPoints);

        label_6 = cmdDlgNamed(new QLabel(groupBoxInput), "label_6");
        layoutInput->setWidget(3, QFormLayout::LabelRole, label_6);
        doubleSpinBoxMaxGap = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxInput), "doubleSpinBoxMaxGap");
        layoutInput->setWidget(3, QFormLayout::FieldRole, doubleSpinBoxMaxGap);

        checkButtonDisplay = cmdDlgNamed(new ZorCheckButton(groupBoxInput), "checkButtonDisplay");
        layoutInput->setWidget(4, QFormLayout::LabelRole, checkButtonDisplay);
        checkButtonComb = cmdDlgNamed(new QCheckBox(groupBoxInput), "checkButtonComb");
        layoutInput->setWidget(5, QFormLayout::LabelRole, checkButtonComb);
        verticalLayout->addWidget(groupBoxInput);

        // ---- "Tolerances"
        groupBoxTolerances = cmdDlgNamed(new QGroupBox(form), "groupBoxTolerances");
        layoutTolerances = cmdDlgNamed(new QGridLayout(groupBoxTolerances), "layoutTolerances");
        label_13 = cmdDlgNamed(new ZorLabel(groupBoxTolerances), "label_13");
        cmdDlgPolicy(label_13, QSizePolicy::Fixed, QSizePolicy::Preferred);
        layoutTolerances->addWidget(label_13, 0, 0, 1, 1);
        spinBoxG0Tolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxTolerances), "spinBoxG0Tolerance");
        // Positions need a finer reading than the angles and percentages.
        spinBoxG0Tolerance->setDecimals(4);
        layoutTolerances->addWidget(spinBoxG0Tolerance, 0, 1, 1, 1);
        label_14 = cmdDlgNamed(new ZorLabel(groupBoxTolerances), "label_14");
        layoutTolerances->addWidget(label_14, 1, 0, 1, 1);
        spinBoxG1Tolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxTolerances), "spinBoxG1Tolerance");
        layoutTolerances->addWidget(spinBoxG1Tolerance, 1, 1, 1, 1);
        label_3 = cmdDlgNamed(new ZorLabel(groupBoxTolerances), "label_3");
        layoutTolerances->addWidget(label_3, 2, 0, 1, 1);
        spinBoxG2Tolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxTolerances), "spinBoxG2Tolerance");
        layoutTolerances->addWidget(spinBoxG2Tolerance, 2, 1, 1, 1);
        label_7 = cmdDlgNamed(new ZorLabel(groupBoxTolerances), "label_7");
        layoutTolerances->addWidget(label_7, 3, 0, 1, 1);
        spinBoxG3Tolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxTolerances), "spinBoxG3Tolerance");
        layoutTolerances->addWidget(spinBoxG3Tolerance, 3, 1, 1, 1);
        pushButtonGetTolerances = cmdDlgNamed(new ZorResetButton(groupBoxTolerances), "pushButtonGetTolerances");
        layoutTolerances->addWidget(pushButtonGetTolerances, 4, 0, 1, 2);
        verticalLayout->addWidget(groupBoxTolerances);

        // ---- the results; their labels are added when they are bound
        resultFrame = cmdDlgNamed(new ZorToleranceFrame(form), "resultFrame");
        verticalLayout->addWidget(resultFrame);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgConnectChecker", text); };
        form->setWindowTitle(tr("Form"));
        groupBoxInput->setTitle(tr("Input"));
        label->setText(tr("Continuity"));
        checkButtonOneContinuity->setToolTip(tr("Multiple"));
        label_5->setText(tr("No. Points"));
        label_6->setText(tr("Max Gap"));
        doubleSpinBoxMaxGap->setToolTip(tr("Begin"));
        checkButtonDisplay->setText(tr("Maxima"));
        checkButtonComb->setText(tr("Comb"));
        groupBoxTolerances->setTitle(tr("Tolerances"));
        label_13->setText(tr("Point"));
        label_14->setText(tr("Normal"));
        label_3->setText(tr("Curvature"));
        label_7->setText(tr("G3"));
        pushButtonGetTolerances->setResetObjectName(tr("Tolerances"));
        resultFrame->setBoxTitle(tr("Deviation"));
    }
};

CmdDlgConnectChecker::CmdDlgConnectChecker(const HevKrUiDlgDescription* description,
                                           HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgConnectCheckerForm)
{
    setUpContent(*m_form);

    CmdDlgConnectCheckerForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    find.selection(u"Input", f.selectionBoxInput, this);
    bindContinuityButtons(bind.proxy(u"Continuity", K::Int, {f.continuityButtons}), f.continuityButtons);
    bindSpinBox(bind.proxy(u"NumberPoints", K::Int, {f.spinBoxNoPoints}), f.spinBoxNoPoints);
    bind.check(u"DisplayOption", f.checkButtonDisplay);
    bindPlainCheckBox(find.value(u"CombDisplay", K::Bool, {f.checkButtonComb}), this, f.checkButtonComb);
    bind.spin(u"MaxGap", f.doubleSpinBoxMaxGap);

    // "Multiple" is down while the check is not limited to one level, and
    // the continuity buttons then show every level up to the chosen one.
    // The inversion comes after the first push, so the value is pushed
    // once more for the inverted button and the continuity buttons.
    ParUiValueQtProxy* one = bindToolButtonToggle(
        find.value(u"OneContinuity", K::Bool, {f.checkButtonOneContinuity}), this, f.checkButtonOneContinuity);
    f.checkButtonOneContinuity->setInverted(true);
    connect(one, qOverload<bool>(&ParUiValueQtProxy::valueChanged), f.continuityButtons,
            &ZorContinuityButtons::setExclusiveCont);
    {
        HevKrEvent event;
        HevKrEventSender sender;
        one->onValueChanged(event, sender, 0);
    }

    // A figure the check did not measure is not a number: the row then
    // reads "not measured" instead of four numbers, and G2, where every
    // curvature was flat within the null value, reads the absolute
    // difference of the curvatures. Connected after each label's own
    // binding, so that the text is set after the number.
    std::array<ZorLabel*, 4> labels{};
    std::array<ParUiValueQtProxy*, 4> proxies{};
    int level = 0;
    for (const char16_t* name :
         {u"ResultDeviation", u"ResultNormalDeviation", u"ResultCurvatureDeviation", u"ResultG3Deviation"}) {
        labels[level] = f.resultFrame->addLabel();
        proxies[level] = bind.proxy(name, K::Double, {labels[level]});
        bindLabelNumber(proxies[level], labels[level]);
        ++level;
    }
    ParUiValueQtProxy* absolute = bind.proxy(u"ResultCurvatureAbsolute", K::Double, {});
    const auto valueOf = [](const ParUiValueQtProxy* proxy) {
        return proxy->parameter() ? proxy->parameter()->GetDouble() : std::numeric_limits<double>::quiet_NaN();
    };
    const auto showUnmeasured = [labels, proxies, absolute, valueOf] {
        const QString notMeasured = QCoreApplication::translate("CmdDlgConnectChecker", "not measured");
        const bool nothing = std::isnan(valueOf(proxies[0]));
        const double flat = valueOf(absolute);
        for (int k = 0; k < 4; ++k) {
            if (!std::isnan(valueOf(proxies[k]))) continue;
            if (nothing) {
                labels[k]->setText(k == 0 ? notMeasured : QString());
                labels[k]->setToolTip(notMeasured);
            } else if (k == 2 && std::isfinite(flat)) {
                const QString text = QString::number(flat, 'g', 2) + QStringLiteral(" 1/mm");
                labels[k]->setText(text);
                labels[k]->setToolTip(text);
            }
        }
    };
    for (ParUiValueQtProxy* proxy : {proxies[0], proxies[1], proxies[2], proxies[3], absolute}) {
        connect(proxy, qOverload<double>(&ParUiValueQtProxy::valueChanged), this, showUnmeasured);
    }
    showUnmeasured();

    bind.spin(u"G0Tolerance", f.spinBoxG0Tolerance);
    bind.spin(u"G1Tolerance", f.spinBoxG1Tolerance);
    bind.spin(u"G2Tolerance", f.spinBoxG2Tolerance);
    bind.spin(u"G3Tolerance", f.spinBoxG3Tolerance);
    // A command: each click inverts the value, and the controller fetches
    // the global tolerances on the change.
    bind.click(u"GetTolerances", f.pushButtonGetTolerances);
    adjustSize();
}

CmdDlgConnectChecker::~CmdDlgConnectChecker() { delete m_form; }
