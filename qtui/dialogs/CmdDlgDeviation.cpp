#include "qtui/dialogs/CmdDlgDeviation.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/columnresizer/columnresizer.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgDeviation", CmdDlgDeviation);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgDeviationForm {
public:
    QVBoxLayout* verticalLayout;
    QGroupBox* groupBoxInput;
    QFormLayout* formLayout;
    QLabel* label_2;
    ZorSelectionBox* selectionBoxInput;
    QLabel* label_7;
    ZorSelectionBox* selectionBoxReference;
    QCheckBox* checkButtonColorIndividual;
    ZorColorChooserButton* colorButtonDeviation;
    QLabel* label_5;
    ZorSpinBox* spinBoxNoPoints;
    ZorLabel* label_4;
    QHBoxLayout* horizontalLayoutShow;
    QCheckBox* checkButtonMin;
    QCheckBox* checkButtonMax;
    ZorCheckButton* checkButtonNormal;
    ZorLabel* label;
    ZorDoubleSpinBox* spinBoxOptionsScale;
    ZorLabel* label_3;
    ZorComboBoxInt* comboBoxOptionsDisplay;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgDeviation"));
        form->resize(292, 292);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        groupBoxInput = cmdDlgNamed(new QGroupBox(form), "groupBoxInput");
        formLayout = cmdDlgNamed(new QFormLayout(groupBoxInput), "formLayout");
        const auto row = [this](int at, QWidget* left, QWidget* right) {
            formLayout->setWidget(at, QFormLayout::LabelRole, left);
            formLayout->setWidget(at, QFormLayout::FieldRole, right);
        };
        label_2 = cmdDlgNamed(new QLabel(groupBoxInput), "label_2");
        selectionBoxInput = cmdDlgNamed(new ZorSelectionBox(groupBoxInput), "selectionBoxInput");
        row(0, label_2, selectionBoxInput);
        label_7 = cmdDlgNamed(new QLabel(groupBoxInput), "label_7");
        selectionBoxReference = cmdDlgNamed(new ZorSelectionBox(groupBoxInput), "selectionBoxReference");
        row(1, label_7, selectionBoxReference);
        checkButtonColorIndividual = cmdDlgNamed(new QCheckBox(groupBoxInput), "checkButtonColorIndividual");
        colorButtonDeviation = cmdDlgNamed(new ZorColorChooserButton(groupBoxInput), "colorButtonDeviation");
        row(2, checkButtonColorIndividual, colorButtonDeviation);
        label_5 = cmdDlgNamed(new QLabel(groupBoxInput), "label_5");
        spinBoxNoPoints = cmdDlgNamed(new ZorSpinBox(groupBoxInput), "spinBoxNoPoints");
        row(3, label_5, spinBoxNoPoints);
        label_4 = cmdDlgNamed(new ZorLabel(groupBoxInput), "label_4");
        formLayout->setWidget(4, QFormLayout::LabelRole, label_4);
        horizontalLayoutShow = cmdDlgNamed(new QHBoxLayout(), "horizontalLayoutShow");
        checkButtonMin = cmdDlgNamed(new QCheckBox(groupBoxInput), "checkButtonMin");
        horizontalLayoutShow->addWidget(checkButtonMin);
        checkButtonMax = cmdDlgNamed(new QCheckBox(groupBoxInput), "checkButtonMax");
        horizontalLayoutShow->addWidget(checkButtonMax);
        checkButtonNormal = cmdDlgNamed(new ZorCheckButton(groupBoxInput), "checkButtonNormal");
        horizontalLayoutShow->addWidget(checkButtonNormal);
        formLayout->setLayout(4, QFormLayout::FieldRole, horizontalLayoutShow);
        label = cmdDlgNamed(new ZorLabel(groupBoxInput), "label");
        spinBoxOptionsScale = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxInput), "spinBoxOptionsScale");
        row(5, label, spinBoxOptionsScale);
        label_3 = cmdDlgNamed(new ZorLabel(groupBoxInput), "label_3");
        comboBoxOptionsDisplay = cmdDlgNamed(new ZorComboBoxInt(groupBoxInput), "comboBoxOptionsDisplay");
        row(6, label_3, comboBoxOptionsDisplay);
        verticalLayout->addWidget(groupBoxInput);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgDeviation", text); };
        form->setWindowTitle(tr("Form"));
        groupBoxInput->setTitle(tr("Input"));
        label_2->setText(tr("Object"));
        label_7->setText(tr("Reference"));
        checkButtonColorIndividual->setText(tr("Color"));
        label_5->setText(tr("No. Points"));
        label_4->setText(tr("Show"));
        checkButtonMin->setText(tr("Min"));
        checkButtonMax->setText(tr("Max"));
        checkButtonNormal->setText(tr("Normal"));
        label->setText(tr("Scale"));
        label_3->setText(tr("Display"));
    }
};

CmdDlgDeviation::CmdDlgDeviation(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                 QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgDeviationForm)
{
    setUpContent(*m_form);

    CmdDlgDeviationForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;
    bindColorChooser(find.value(u"DeviationColor", K::IntVector, {f.colorButtonDeviation}), this,
                     f.colorButtonDeviation);
    find.selection(u"Input", f.selectionBoxInput, this);
    find.selection(u"Reference", f.selectionBoxReference, this);
    bindSpinBox(new ParUiValueQtProxy(find.value(u"NumberPoints", K::Int, {f.spinBoxNoPoints}), this),
                f.spinBoxNoPoints);
    bindPlainCheckBox(find.value(u"IndColor", K::Bool, {f.checkButtonColorIndividual}), this,
                      f.checkButtonColorIndividual);
    // The three "Show" boxes are independent of each other.
    bindPlainCheckBox(find.value(u"ShowMin", K::Bool, {f.checkButtonMin}), this, f.checkButtonMin);
    bindPlainCheckBox(find.value(u"ShowMax", K::Bool, {f.checkButtonMax}), this, f.checkButtonMax);
    bindDoubleSpinBox(new ParUiValueQtProxy(find.value(u"ScalingFactor", K::Double, {f.spinBoxOptionsScale}), this),
                      f.spinBoxOptionsScale);
    bindCheckButton(find.value(u"NormalDirection", K::Bool, {f.checkButtonNormal}), this, f.checkButtonNormal);
    addCmdDlgComboItems(*metaObject(), f.comboBoxOptionsDisplay, {{0, "Overlay"}, {1, "Ghosted"}, {2, "Regular"}});
    bindComboBoxInt(find.value(u"DisplayMode", K::Int, {f.comboBoxOptionsDisplay}), this, f.comboBoxOptionsDisplay);

    auto* resizer = new ColumnResizer(this);
    resizer->addWidgetsFromFormLayout(f.formLayout, QFormLayout::LabelRole);
    resize(sizeHint());
}

CmdDlgDeviation::~CmdDlgDeviation() { delete m_form; }
