#include "qtui/dialogs/CmdDlgCurvature.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/columnresizer/columnresizer.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgCurvature", CmdDlgCurvature);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgCurvatureForm {
public:
    QVBoxLayout* verticalLayout;
    QGroupBox* groupBoxOptions;
    QFormLayout* layoutOptions;
    ZorSelectionBox* selectionBoxInput;
    ZorLabel* label_2;
    QHBoxLayout* layoutType;
    ZorRadioButton* radioButtonX;
    ZorRadioButton* radioButtonY;
    ZorRadioButton* radioButtonZ;
    ZorRadioButton* radioButton3D;
    ZorCheckButton* checkButtonOptionsInvert;
    ZorComboBoxInt* comboBoxOptionsShow;
    QCheckBox* checkButtonColorIndividual;
    ZorColorChooserButton* colorButtonCurvature;
    QLabel* label_5;
    ZorSpinBox* spinBoxNoPoints;
    QLabel* label_4;
    ZorSpinBox* spinBoxNoGraphs;
    ZorLabel* label_6;
    QHBoxLayout* layoutDirection;
    QCheckBox* checkButtonU;
    ZorCheckButton* checkButtonV;
    ZorLabel* label;
    QHBoxLayout* layoutScale;
    ZorDoubleSpinBox* spinBoxOptionsScale;
    ZorToolButton* toolButtonOptionsAutoScale;
    ZorLabel* label_3;
    ZorComboBoxInt* comboBoxOptionsDisplay;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgCurvature"));
        form->resize(296, 392);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        groupBoxOptions = cmdDlgNamed(new QGroupBox(form), "groupBoxOptions");
        layoutOptions = cmdDlgNamed(new QFormLayout(groupBoxOptions), "layoutOptions");

        selectionBoxInput = cmdDlgNamed(new ZorSelectionBox(groupBoxOptions), "selectionBoxInput");
        selectionBoxInput->setMinVisibleItems(3);
        layoutOptions->setWidget(0, QFormLayout::SpanningRole, selectionBoxInput);

        label_2 = cmdDlgNamed(new ZorLabel(groupBoxOptions), "label_2");
        layoutOptions->setWidget(1, QFormLayout::LabelRole, label_2);
        layoutType = cmdDlgNamed(new QHBoxLayout(), "layoutType");
        radioButtonX = cmdDlgNamed(new ZorRadioButton(groupBoxOptions), "radioButtonX");
        layoutType->addWidget(radioButtonX);
        radioButtonY = cmdDlgNamed(new ZorRadioButton(groupBoxOptions), "radioButtonY");
        layoutType->addWidget(radioButtonY);
        radioButtonZ = cmdDlgNamed(new ZorRadioButton(groupBoxOptions), "radioButtonZ");
        layoutType->addWidget(radioButtonZ);
        radioButton3D = cmdDlgNamed(new ZorRadioButton(groupBoxOptions), "radioButton3D");
        layoutType->addWidget(radioButton3D);
        layoutOptions->setLayout(1, QFormLayout::FieldRole, layoutType);

        checkButtonOptionsInvert = cmdDlgNamed(new ZorCheckButton(groupBoxOptions), "checkButtonOptionsInvert");
        layoutOptions->setWidget(2, QFormLayout::LabelRole, checkButtonOptionsInvert);
        comboBoxOptionsShow = cmdDlgNamed(new ZorComboBoxInt(groupBoxOptions), "comboBoxOptionsShow");
        layoutOptions->setWidget(2, QFormLayout::FieldRole, comboBoxOptionsShow);

        checkButtonColorIndividual = cmdDlgNamed(new QCheckBox(groupBoxOptions), "checkButtonColorIndividual");
        layoutOptions->setWidget(3, QFormLayout::LabelRole, checkButtonColorIndividual);
        colorButtonCurvature = cmdDlgNamed(new ZorColorChooserButton(groupBoxOptions), "colorButtonCurvature");
        layoutOptions->setWidget(3, QFormLayout::FieldRole, colorButtonCurvature);

        label_5 = cmdDlgNamed(new QLabel(groupBoxOptions), "label_5");
        layoutOptions->setWidget(4, QFormLayout::LabelRole, label_5);
        spinBoxNoPoints = cmdDlgNamed(new ZorSpinBox(groupBoxOptions), "spinBoxNoPoints");
        layoutOptions->setWidget(4, QFormLayout::FieldRole, spinBoxNoPoints);

        label_4 = cmdDlgNamed(new QLabel(groupBoxOptions), "label_4");
        layoutOptions->setWidget(5, QFormLayout::LabelRole, label_4);
        spinBoxNoGraphs = cmdDlgNamed(new ZorSpinBox(groupBoxOptions), "spinBoxNoGraphs");
        layoutOptions->setWidget(5, QFormLayout::FieldRole, spinBoxNoGraphs);

        label_6 = cmdDlgNamed(new ZorLabel(groupBoxOptions), "label_6");
        layoutOptions->setWidget(6, QFormLayout::LabelRole, label_6);
        layoutDirection = cmdDlgNamed(new QHBoxLayout(), "layoutDirection");
        checkButtonU = cmdDlgNamed(new QCheckBox(groupBoxOptions), "checkButtonU");
        layoutDirection->addWidget(checkButtonU);
        checkButtonV = cmdDlgNamed(new ZorCheckButton(groupBoxOptions), "checkButtonV");
        layoutDirection->addWidget(checkButtonV);
        layoutOptions->setLayout(6, QFormLayout::FieldRole, layoutDirection);

        label = cmdDlgNamed(new ZorLabel(groupBoxOptions), "label");
        layoutOptions->setWidget(7, QFormLayout::LabelRole, label);
        layoutScale = cmdDlgNamed(new QHBoxLayout(), "layoutScale");
        spinBoxOptionsScale = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxOptions), "spinBoxOptionsScale");
        layoutScale->addWidget(spinBoxOptionsScale);
        toolButtonOptionsAutoScale = cmdDlgNamed(new ZorToolButton(groupBoxOptions), "toolButtonOptionsAutoScale");
        layoutScale->addWidget(toolButtonOptionsAutoScale);
        layoutOptions->setLayout(7, QFormLayout::FieldRole, layoutScale);

        label_3 = cmdDlgNamed(new ZorLabel(groupBoxOptions), "label_3");
        layoutOptions->setWidget(8, QFormLayout::LabelRole, label_3);
        comboBoxOptionsDisplay = cmdDlgNamed(new ZorComboBoxInt(groupBoxOptions), "comboBoxOptionsDisplay");
        layoutOptions->setWidget(8, QFormLayout::FieldRole, comboBoxOptionsDisplay);

        verticalLayout->addWidget(groupBoxOptions);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgCurvature", text); };
        form->setWindowTitle(tr("Form"));
        groupBoxOptions->setTitle(tr("Input"));
        label_2->setText(tr("Type"));
        radioButtonX->setText(tr("X"));
        radioButtonY->setText(tr("Y"));
        radioButtonZ->setText(tr("Z"));
        radioButton3D->setText(tr("3D"));
        checkButtonOptionsInvert->setText(tr("Inverse"));
        checkButtonColorIndividual->setText(tr("Color"));
        label_5->setText(tr("No. Points"));
        label_4->setText(tr("No. Graphs"));
        label_6->setText(tr("Direction"));
        checkButtonU->setText(tr("U"));
        checkButtonV->setText(tr("V"));
        label->setText(tr("Scale"));
        // The caption doubles as the tool tip.
        setButtonText(toolButtonOptionsAutoScale, tr("Auto"));
        label_3->setText(tr("Display"));
    }
};

CmdDlgCurvature::CmdDlgCurvature(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                 QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgCurvatureForm)
{
    setUpContent(*m_form);

    CmdDlgCurvatureForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    bindColorChooser(find.value(u"CurvatureColor", K::IntVector, {f.colorButtonCurvature}), this,
                     f.colorButtonCurvature);
    find.selection(u"Input", f.selectionBoxInput, this);

    // The four type buttons are one choice only through "Type": each is
    // checked exactly when the type holds its own value.
    ZorRadioButton* const types[] = {f.radioButtonX, f.radioButtonY, f.radioButtonZ, f.radioButton3D};
    ParUiValueQtProxy* type =
        bind.proxy(u"Type", K::Int, {f.radioButtonX, f.radioButtonY, f.radioButtonZ, f.radioButton3D});
    for (int own = 0; own < 4; ++own) {
        types[own]->setOwnValue(own);
        bindRadioButton(type, types[own]);
    }

    bindSpinBox(bind.proxy(u"NumberGraphs", K::Int, {f.spinBoxNoGraphs}), f.spinBoxNoGraphs);
    bindSpinBox(bind.proxy(u"NumberPoints", K::Int, {f.spinBoxNoPoints}), f.spinBoxNoPoints);
    // The two directions are independent switches: the controller keeps
    // one of them on.
    bindPlainCheckBox(find.value(u"DirectionU", K::Bool, {f.checkButtonU}), this, f.checkButtonU);
    bind.check(u"DirectionV", f.checkButtonV);
    bindPlainCheckBox(find.value(u"IndColor", K::Bool, {f.checkButtonColorIndividual}), this,
                      f.checkButtonColorIndividual);
    bind.check(u"Invert", f.checkButtonOptionsInvert);
    bind.spin(u"ScalingFactor", f.spinBoxOptionsScale);
    // Every click asks for a new suggestion; the button never stays down.
    bind.click(u"SuggestScale", f.toolButtonOptionsAutoScale);

    bind.combo(u"AddOnMode", f.comboBoxOptionsShow, {{0, "Curvature"}, {1, "Radius"}});
    bind.combo(u"DisplayMode", f.comboBoxOptionsDisplay, {{0, "Overlay"}, {1, "Ghosted"}, {2, "Regular"}});

    auto* resizer = new ColumnResizer(this);
    resizer->addWidgetsFromFormLayout(f.layoutOptions, QFormLayout::LabelRole);
    adjustSize();
}

CmdDlgCurvature::~CmdDlgCurvature() { delete m_form; }
