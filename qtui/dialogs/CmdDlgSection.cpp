#include "qtui/dialogs/CmdDlgSection.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QToolButton>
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

ZOR_REGISTER_UI_DIALOG("CmdDlgSection", CmdDlgSection);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgSectionForm {
public:
    QVBoxLayout* verticalLayout;
    // "Input"
    QGroupBox* groupBox;
    QVBoxLayout* layoutInput;
    ZorSelectionBox* selectionBoxInput;
    QHBoxLayout* layoutInputOptions;
    QCheckBox* checkButtonInputAll;
    ZorCheckButton* checkButtonHidden;
    // "Sections"
    QGroupBox* groupBoxSections;
    QFormLayout* layoutSections;
    QHBoxLayout* layoutSectionAxes;
    ZorCheckButton* checkButtonSectionX;
    ZorCheckButton* checkButtonSectionY;
    ZorCheckButton* checkButtonSectionZ;
    ZorRadioButton* radioButtonSectionNumber;
    QHBoxLayout* layoutSectionNumber;
    ZorSpinBox* spinBoxSectionNumber;
    QToolButton* toolButtonCreateCurves;
    ZorToolButton* toolButtonCreatePlane;
    ZorRadioButton* radioButtonSectionDistance;
    ZorDoubleSpinBox* spinBoxSectionDistance;
    ZorRadioButton* radioButtonSectionPosition;
    QHBoxLayout* layoutSectionPosition;
    ZorSelectionBox* selectionBoxPosition;
    ZorDoubleSpinBox* spinBoxSectionPosition;
    ZorRadioButton* radioButtonSectionPlane;
    QHBoxLayout* layoutSectionPlane;
    ZorSelectionBox* selectionBoxPlane;
    ZorCheckButton* checkButtonTrue;
    // "Options"
    QGroupBox* groupBoxOptions;
    QFormLayout* layoutOptions;
    ZorCheckButton* checkButtonOptionsShow;
    ZorComboBoxInt* comboBoxOptionsShow;
    ZorCheckButton* checkButtonOptionsInvert;
    ZorCheckButton* checkButtonOptionsClipping;
    QCheckBox* checkButtonColorIndividual;
    ZorColorChooserButton* colorButton;
    ZorLabel* label;
    QHBoxLayout* layoutOptionsScale;
    ZorDoubleSpinBox* spinBoxOptionsScale;
    ZorToolButton* toolButtonOptionsAutoScale;
    ZorLabel* label_2;
    ZorSelectionBox* selectionBoxOptionsReference;
    ZorLabel* label_3;
    ZorComboBoxInt* comboBoxOptionsDisplay;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgSection"));
        form->resize(287, 599);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");

        // ---- "Input"
        groupBox = cmdDlgNamed(new QGroupBox(form), "groupBox");
        layoutInput = cmdDlgNamed(new QVBoxLayout(groupBox), "layoutInput");
        selectionBoxInput = cmdDlgNamed(new ZorSelectionBox(groupBox), "selectionBoxInput");
        selectionBoxInput->setMinVisibleItems(3);
        cmdDlgPolicy(selectionBoxInput, QSizePolicy::Preferred, QSizePolicy::Expanding);
        layoutInput->addWidget(selectionBoxInput);
        layoutInputOptions = cmdDlgNamed(new QHBoxLayout(), "layoutInputOptions");
        checkButtonInputAll = cmdDlgNamed(new QCheckBox(groupBox), "checkButtonInputAll");
        layoutInputOptions->addWidget(checkButtonInputAll);
        layoutInputOptions->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        checkButtonHidden = cmdDlgNamed(new ZorCheckButton(groupBox), "checkButtonHidden");
        layoutInputOptions->addWidget(checkButtonHidden);
        layoutInput->addLayout(layoutInputOptions);
        verticalLayout->addWidget(groupBox);

        // ---- "Sections"
        groupBoxSections = cmdDlgNamed(new QGroupBox(form), "groupBoxSections");
        layoutSections = cmdDlgNamed(new QFormLayout(groupBoxSections), "layoutSections");
        layoutSectionAxes = cmdDlgNamed(new QHBoxLayout(), "layoutSectionAxes");
        checkButtonSectionX = cmdDlgNamed(new ZorCheckButton(groupBoxSections), "checkButtonSectionX");
        layoutSectionAxes->addWidget(checkButtonSectionX);
        checkButtonSectionY = cmdDlgNamed(new ZorCheckButton(groupBoxSections), "checkButtonSectionY");
        layoutSectionAxes->addWidget(checkButtonSectionY);
        checkButtonSectionZ = cmdDlgNamed(new ZorCheckButton(groupBoxSections), "checkButtonSectionZ");
        layoutSectionAxes->addWidget(checkButtonSectionZ);
        layoutSections->setLayout(0, QFormLayout::FieldRole, layoutSectionAxes);
        // Row 1 stays empty.
        radioButtonSectionNumber = cmdDlgNamed(new ZorRadioButton(groupBoxSections), "radioButtonSectionNumber");
        layoutSections->setWidget(2, QFormLayout::LabelRole, radioButtonSectionNumber);
        layoutSectionNumber = cmdDlgNamed(new QHBoxLayout(), "layoutSectionNumber");
        spinBoxSectionNumber = cmdDlgNamed(new ZorSpinBox(groupBoxSections), "spinBoxSectionNumber");
        layoutSectionNumber->addWidget(spinBoxSectionNumber);
        toolButtonCreateCurves = cmdDlgNamed(new QToolButton(groupBoxSections), "toolButtonCreateCurves");
        toolButtonCreateCurves->setIcon(cmdDlgFormIcon(":/icons/commands/CurveCreation.svg"));
        layoutSectionNumber->addWidget(toolButtonCreateCurves);
        toolButtonCreatePlane = cmdDlgNamed(new ZorToolButton(groupBoxSections), "toolButtonCreatePlane");
        toolButtonCreatePlane->setIcon(cmdDlgFormIcon(":/icons/commands/PlaneCreation.svg"));
        layoutSectionNumber->addWidget(toolButtonCreatePlane);
        layoutSections->setLayout(2, QFormLayout::FieldRole, layoutSectionNumber);
        radioButtonSectionDistance = cmdDlgNamed(new ZorRadioButton(groupBoxSections), "radioButtonSectionDistance");
        layoutSections->setWidget(3, QFormLayout::LabelRole, radioButtonSectionDistance);
        spinBoxSectionDistance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxSections), "spinBoxSectionDistance");
        layoutSections->setWidget(3, QFormLayout::FieldRole, spinBoxSectionDistance);
        radioButtonSectionPosition = cmdDlgNamed(new ZorRadioButton(groupBoxSections), "radioButtonSectionPosition");
        layoutSections->setWidget(4, QFormLayout::LabelRole, radioButtonSectionPosition);
        layoutSectionPosition = cmdDlgNamed(new QHBoxLayout(), "layoutSectionPosition");
        selectionBoxPosition = cmdDlgNamed(new ZorSelectionBox(groupBoxSections), "selectionBoxPosition");
        cmdDlgPolicy(selectionBoxPosition, QSizePolicy::Preferred, QSizePolicy::Fixed);
        layoutSectionPosition->addWidget(selectionBoxPosition);
        spinBoxSectionPosition = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxSections), "spinBoxSectionPosition");
        layoutSectionPosition->addWidget(spinBoxSectionPosition);
        layoutSections->setLayout(4, QFormLayout::FieldRole, layoutSectionPosition);
        radioButtonSectionPlane = cmdDlgNamed(new ZorRadioButton(groupBoxSections), "radioButtonSectionPlane");
        layoutSections->setWidget(5, QFormLayout::LabelRole, radioButtonSectionPlane);
        layoutSectionPlane = cmdDlgNamed(new QHBoxLayout(), "layoutSectionPlane");
        selectionBoxPlane = cmdDlgNamed(new ZorSelectionBox(groupBoxSections), "selectionBoxPlane");
        cmdDlgPolicy(selectionBoxPlane, QSizePolicy::Preferred, QSizePolicy::Fixed);
        layoutSectionPlane->addWidget(selectionBoxPlane);
        checkButtonTrue = cmdDlgNamed(new ZorCheckButton(groupBoxSections), "checkButtonTrue");
        layoutSectionPlane->addWidget(checkButtonTrue);
        layoutSections->setLayout(5, QFormLayout::FieldRole, layoutSectionPlane);
        verticalLayout->addWidget(groupBoxSections);

        // ---- "Options"
        groupBoxOptions = cmdDlgNamed(new QGroupBox(form), "groupBoxOptions");
        layoutOptions = cmdDlgNamed(new QFormLayout(groupBoxOptions), "layoutOptions");
        checkButtonOptionsShow = cmdDlgNamed(new ZorCheckButton(groupBoxOptions), "checkButtonOptionsShow");
        layoutOptions->setWidget(0, QFormLayout::LabelRole, checkButtonOptionsShow);
        comboBoxOptionsShow = cmdDlgNamed(new ZorComboBoxInt(groupBoxOptions), "comboBoxOptionsShow");
        layoutOptions->setWidget(0, QFormLayout::FieldRole, comboBoxOptionsShow);
        checkButtonOptionsInvert = cmdDlgNamed(new ZorCheckButton(groupBoxOptions), "checkButtonOptionsInvert");
        layoutOptions->setWidget(1, QFormLayout::LabelRole, checkButtonOptionsInvert);
        checkButtonOptionsClipping = cmdDlgNamed(new ZorCheckButton(groupBoxOptions), "checkButtonOptionsClipping");
        layoutOptions->setWidget(1, QFormLayout::FieldRole, checkButtonOptionsClipping);
        checkButtonColorIndividual = cmdDlgNamed(new QCheckBox(groupBoxOptions), "checkButtonColorIndividual");
        layoutOptions->setWidget(2, QFormLayout::LabelRole, checkButtonColorIndividual);
        colorButton = cmdDlgNamed(new ZorColorChooserButton(groupBoxOptions), "colorButton");
        layoutOptions->setWidget(2, QFormLayout::FieldRole, colorButton);
        label = cmdDlgNamed(new ZorLabel(groupBoxOptions), "label");
        layoutOptions->setWidget(3, QFormLayout::LabelRole, label);
        layoutOptionsScale = cmdDlgNamed(new QHBoxLayout(), "layoutOptionsScale");
        spinBoxOptionsScale = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxOptions), "spinBoxOptionsScale");
        layoutOptionsScale->addWidget(spinBoxOptionsScale);
        toolButtonOptionsAutoScale = cmdDlgNamed(new ZorToolButton(groupBoxOptions), "toolButtonOptionsAutoScale");
        layoutOptionsScale->addWidget(toolButtonOptionsAutoScale);
        layoutOptions->setLayout(3, QFormLayout::FieldRole, layoutOptionsScale);
        label_2 = cmdDlgNamed(new ZorLabel(groupBoxOptions), "label_2");
        layoutOptions->setWidget(4, QFormLayout::LabelRole, label_2);
        selectionBoxOptionsReference =
            cmdDlgNamed(new ZorSelectionBox(groupBoxOptions), "selectionBoxOptionsReference");
        layoutOptions->setWidget(4, QFormLayout::FieldRole, selectionBoxOptionsReference);
        label_3 = cmdDlgNamed(new ZorLabel(groupBoxOptions), "label_3");
        layoutOptions->setWidget(5, QFormLayout::LabelRole, label_3);
        comboBoxOptionsDisplay = cmdDlgNamed(new ZorComboBoxInt(groupBoxOptions), "comboBoxOptionsDisplay");
        layoutOptions->setWidget(5, QFormLayout::FieldRole, comboBoxOptionsDisplay);
        verticalLayout->addWidget(groupBoxOptions);

        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgSection", text); };
        form->setWindowTitle(tr("Form"));
        groupBox->setTitle(tr("Input"));
        checkButtonInputAll->setText(tr("All"));
        checkButtonHidden->setText(tr("Hidden"));
        groupBoxSections->setTitle(tr("Sections"));
        checkButtonSectionX->setText(tr("X"));
        checkButtonSectionY->setText(tr("Y"));
        checkButtonSectionZ->setText(tr("Z"));
        radioButtonSectionNumber->setText(tr("Number"));
        toolButtonCreateCurves->setText(tr("..."));
        toolButtonCreateCurves->setToolTip(tr("Create Curve(s)"));
        toolButtonCreatePlane->setToolTip(tr("Create Plane"));
        radioButtonSectionDistance->setText(tr("Distance"));
        radioButtonSectionPosition->setText(tr("Position"));
        radioButtonSectionPlane->setText(tr("Plane"));
        checkButtonTrue->setText(tr("True"));
        groupBoxOptions->setTitle(tr("Options"));
        checkButtonOptionsShow->setText(tr("Show"));
        checkButtonOptionsInvert->setText(tr("Inverse"));
        checkButtonOptionsClipping->setText(tr("Clipping"));
        checkButtonColorIndividual->setText(tr("Color"));
        colorButton->setToolTip(tr("Color on Surfaces (on Meshes given by Orvane Options)"));
        label->setText(tr("Scale"));
        setButtonText(toolButtonOptionsAutoScale, tr("Auto"));
        label_2->setText(tr("Reference"));
        label_3->setText(tr("Display"));
    }
};

CmdDlgSection::CmdDlgSection(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                             QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgSectionForm)
{
    setUpContent(*m_form);

    CmdDlgSectionForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    // The colour, the input and the axes.
    bindColorChooser(find.value(u"SectionColor", K::IntVector, {f.colorButton}), this, f.colorButton);
    bindPlainCheckBox(find.value(u"InputAll", K::Bool, {f.checkButtonInputAll}), this, f.checkButtonInputAll);
    bind.check(u"Hidden", f.checkButtonHidden);
    find.selection(u"Input", f.selectionBoxInput, this);
    bind.check(u"XType", f.checkButtonSectionX);
    bind.check(u"YType", f.checkButtonSectionY);
    bind.check(u"ZType", f.checkButtonSectionZ);

    // The four layouts are one group only through "SectionType": each
    // button is checked exactly when the parameter holds its own value.
    ParUiValueQtProxy* type =
        bind.proxy(u"SectionType", K::Int,
                   {f.radioButtonSectionNumber, f.radioButtonSectionDistance, f.radioButtonSectionPosition,
                    f.radioButtonSectionPlane});
    int own = 0;
    for (ZorRadioButton* button : {f.radioButtonSectionNumber, f.radioButtonSectionDistance,
                                   f.radioButtonSectionPosition, f.radioButtonSectionPlane}) {
        button->setOwnValue(own++);
        bindRadioButton(type, button);
    }

    bindSpinBox(bind.proxy(u"Number", K::Int, {f.spinBoxSectionNumber}), f.spinBoxSectionNumber);
    bind.spin(u"Distance", f.spinBoxSectionDistance);
    bind.spin(u"Position", f.spinBoxSectionPosition);
    find.selection(u"SelectPosition", f.selectionBoxPosition, this);
    // A plain Qt button: the same click as the kit's, without parameter help.
    bind.click(u"CreateCurves", f.toolButtonCreateCurves);
    bind.click(u"CreatePlane", f.toolButtonCreatePlane);

    // The add-on display.
    bind.check(u"ShowAddOn", f.checkButtonOptionsShow);
    bindPlainCheckBox(find.value(u"IndColor", K::Bool, {f.checkButtonColorIndividual}), this,
                      f.checkButtonColorIndividual);
    bind.check(u"Invert", f.checkButtonOptionsInvert);
    bind.check(u"Clipping", f.checkButtonOptionsClipping);
    bind.spin(u"ScalingFactor", f.spinBoxOptionsScale);
    bind.click(u"SuggestScale", f.toolButtonOptionsAutoScale);
    bind.combo(u"AddOnMode", f.comboBoxOptionsShow, {{0, "Curvature"}, {1, "Radius"}, {2, "Distances"}});
    bind.combo(u"DisplayMode", f.comboBoxOptionsDisplay, {{0, "Overlay"}, {1, "Ghosted"}, {2, "Regular"}});

    find.selection(u"SelectScanReference", f.selectionBoxOptionsReference, this);
    find.selection(u"Position1", f.selectionBoxPlane, this);
    bind.check(u"TrueSection", f.checkButtonTrue);

    // The first columns of both groups keep one width.
    auto* resizer = new ColumnResizer(this);
    resizer->addWidgetsFromFormLayout(f.layoutSections, QFormLayout::LabelRole);
    resizer->addWidgetsFromFormLayout(f.layoutOptions, QFormLayout::LabelRole);
    resize(sizeHint());
}

CmdDlgSection::~CmdDlgSection() { delete m_form; }
