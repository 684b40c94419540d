#include "qtui/dialogs/CmdDlgHighlights.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgStripesGroups.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgHighlights", CmdDlgHighlights);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgHighlightsForm {
public:
    QGridLayout* gridLayout;
    ZorTabWidget* shadingTabs;
    // "Highlights"
    QWidget* tabHighlights;
    QVBoxLayout* verticalLayout_2;
    QGroupBox* groupBoxInput;
    QVBoxLayout* verticalLayout_5;
    ZorSelectionBox* selectionBoxInput;
    QGridLayout* gridLayout_3;
    QCheckBox* checkButtonInputAll;
    QHBoxLayout* horizontalLayout_6;
    ZorCheckButton* checkButtonX;
    ZorCheckButton* checkButtonY;
    ZorCheckButton* checkButtonZ;
    CmdDlgStripesGroups stripes;
    // "Splitlines"
    QWidget* tabSplitlines;
    QGroupBox* groupBox_3;
    QFormLayout* formLayout_3;
    ZorLabel* label_8;
    ZorSelectionBox* selectionBoxReference;
    ZorLabel* label_6;
    ZorDoubleSpinBox* doubleSpinBoxSplitlinesAngle;
    QGroupBox* groupBox_4;
    QFormLayout* formLayout_4;
    ZorLabel* label_7;
    ZorLabel* labelMinAngleOutput;
    ZorPushButton* pushButtonSplitComputeBestDir;
    // "Curvatures"
    QWidget* tabCurvature;
    QGroupBox* groupBox_5;
    QGridLayout* gridLayout_2;
    ZorLabel* label_13;
    ZorDoubleSpinBox* spinBoxCurvRadius1;
    ZorColorChooserButton* colorButtonCurvRGB1;
    ZorLabel* label_14;
    ZorDoubleSpinBox* spinBoxCurvRadius2;
    ZorColorChooserButton* colorButtonCurvRGB2;
    ZorLabel* label_15;
    ZorColorChooserButton* colorButtonCurvRGBOK;
    ZorCheckButton* checkButtonHeadImpact;
    ZorDoubleSpinBox* doubleSpinBoxHeadImpact;
    ZorCheckButton* checkButtonInverse;
    QGroupBox* groupBox_6;
    QFormLayout* formLayout_5;
    ZorLabel* label_9;
    ZorLabel* labelMinCurveOutput;
    ZorLabel* label_11;
    ZorLabel* labelMaxCurveOutput;
    // "Radius"
    QWidget* tabRadius;
    QGroupBox* groupBox_7;
    QFormLayout* formLayout_6;
    ZorLabel* label_16;
    ZorColorChooserButton* colorButtonRadiusMinColor;
    ZorLabel* label_17;
    ZorColorChooserButton* colorButtonRadiusMaxColor;
    ZorLabel* label_18;
    ZorDoubleSpinBox* spinBoxRadiusIncrement;
    ZorCheckButton* checkButtonRadiusUseNumber;
    ZorSpinBox* spinBoxRadiusNumber;
    ZorCheckButton* checkButtonRadiusUseIntColor;
    ZorColorChooserButton* colorButtonRadiusIntColor;
    ZorCheckButton* checkButtonRadiusDisplayData;
    ZorLabel* label_19;
    ZorDoubleSpinBox* doubleSpinBoxRadiusLimit;
    QGroupBox* groupBox_8;
    QFormLayout* formLayout_7;
    ZorLabel* label_20;
    ZorLabel* labelRadiusMinValue;
    ZorLabel* label_21;
    ZorLabel* labelRadiusMaxValue;


    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgHighlights"));
        form->resize(328, 599);
        gridLayout = cmdDlgNamed(new QGridLayout(form), "gridLayout");
        shadingTabs = cmdDlgNamed(new ZorTabWidget(form), "shadingTabs");

        // ---- "Highlights"
        tabHighlights = cmdDlgNamed(new QWidget(), "tabHighlights");
        verticalLayout_2 = cmdDlgNamed(new QVBoxLayout(tabHighlights), "verticalLayout_2");
        groupBoxInput = cmdDlgNamed(new QGroupBox(tabHighlights), "groupBoxInput");
        verticalLayout_5 = cmdDlgNamed(new QVBoxLayout(groupBoxInput), "verticalLayout_5");
        selectionBoxInput = cmdDlgNamed(new ZorSelectionBox(groupBoxInput), "selectionBoxInput");
        selectionBoxInput->setMinVisibleItems(3);
        verticalLayout_5->addWidget(selectionBoxInput);
        gridLayout_3 = cmdDlgNamed(new QGridLayout(), "gridLayout_3");
        checkButtonInputAll = cmdDlgNamed(new QCheckBox(groupBoxInput), "checkButtonInputAll");
        cmdDlgPolicy(checkButtonInputAll, QSizePolicy::Minimum, QSizePolicy::Fixed);
        gridLayout_3->addWidget(checkButtonInputAll, 1, 0, 1, 1);
        verticalLayout_5->addLayout(gridLayout_3);
        verticalLayout_2->addWidget(groupBoxInput);

        horizontalLayout_6 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_6");
        horizontalLayout_6->addItem(new QSpacerItem(102, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        checkButtonX = cmdDlgNamed(new ZorCheckButton(tabHighlights), "checkButtonX");
        horizontalLayout_6->addWidget(checkButtonX);
        checkButtonY = cmdDlgNamed(new ZorCheckButton(tabHighlights), "checkButtonY");
        horizontalLayout_6->addWidget(checkButtonY);
        checkButtonZ = cmdDlgNamed(new ZorCheckButton(tabHighlights), "checkButtonZ");
        horizontalLayout_6->addWidget(checkButtonZ);
        verticalLayout_2->addLayout(horizontalLayout_6);

        stripes.setup(tabHighlights, true);
        verticalLayout_2->addWidget(stripes.groupBox);
        verticalLayout_2->addWidget(stripes.groupBox_2);
        verticalLayout_2->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
        shadingTabs->addTab(tabHighlights, QString());

        // ---- "Splitlines"
        tabSplitlines = cmdDlgNamed(new QWidget(), "tabSplitlines");
        auto* verticalLayout_3 = cmdDlgNamed(new QVBoxLayout(tabSplitlines), "verticalLayout_3");
        groupBox_3 = cmdDlgNamed(new QGroupBox(tabSplitlines), "groupBox_3");
        cmdDlgPolicy(groupBox_3, QSizePolicy::Preferred, QSizePolicy::Preferred);
        formLayout_3 = cmdDlgNamed(new QFormLayout(groupBox_3), "formLayout_3");
        label_8 = cmdDlgNamed(new ZorLabel(groupBox_3), "label_8");
        formLayout_3->setWidget(0, QFormLayout::LabelRole, label_8);
        selectionBoxReference = cmdDlgNamed(new ZorSelectionBox(groupBox_3), "selectionBoxReference");
        cmdDlgPolicy(selectionBoxReference, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        formLayout_3->setWidget(0, QFormLayout::FieldRole, selectionBoxReference);
        label_6 = cmdDlgNamed(new ZorLabel(groupBox_3), "label_6");
        cmdDlgPolicy(label_6, QSizePolicy::Preferred, QSizePolicy::Expanding);
        formLayout_3->setWidget(1, QFormLayout::LabelRole, label_6);
        doubleSpinBoxSplitlinesAngle = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_3), "doubleSpinBoxSplitlinesAngle");
        formLayout_3->setWidget(1, QFormLayout::FieldRole, doubleSpinBoxSplitlinesAngle);
        formLayout_3->setItem(2, QFormLayout::SpanningRole,
                              new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        verticalLayout_3->addWidget(groupBox_3);
        groupBox_4 = cmdDlgNamed(new QGroupBox(tabSplitlines), "groupBox_4");
        formLayout_4 = cmdDlgNamed(new QFormLayout(groupBox_4), "formLayout_4");
        label_7 = cmdDlgNamed(new ZorLabel(groupBox_4), "label_7");
        formLayout_4->setWidget(0, QFormLayout::LabelRole, label_7);
        labelMinAngleOutput = cmdDlgNamed(new ZorLabel(groupBox_4), "labelMinAngleOutput");
        formLayout_4->setWidget(0, QFormLayout::FieldRole, labelMinAngleOutput);
        pushButtonSplitComputeBestDir = cmdDlgNamed(new ZorPushButton(groupBox_4), "pushButtonSplitComputeBestDir");
        formLayout_4->setWidget(1, QFormLayout::SpanningRole, pushButtonSplitComputeBestDir);
        verticalLayout_3->addWidget(groupBox_4);
        verticalLayout_3->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
        shadingTabs->addTab(tabSplitlines, QString());

        // ---- "Curvatures"
        tabCurvature = cmdDlgNamed(new QWidget(), "tabCurvature");
        auto* verticalLayout = cmdDlgNamed(new QVBoxLayout(tabCurvature), "verticalLayout");
        groupBox_5 = cmdDlgNamed(new QGroupBox(tabCurvature), "groupBox_5");
        gridLayout_2 = cmdDlgNamed(new QGridLayout(groupBox_5), "gridLayout_2");
        label_13 = cmdDlgNamed(new ZorLabel(groupBox_5), "label_13");
        gridLayout_2->addWidget(label_13, 0, 0, 1, 1);
        spinBoxCurvRadius1 = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_5), "spinBoxCurvRadius1");
        gridLayout_2->addWidget(spinBoxCurvRadius1, 0, 1, 1, 1);
        colorButtonCurvRGB1 = cmdDlgNamed(new ZorColorChooserButton(groupBox_5), "colorButtonCurvRGB1");
        gridLayout_2->addWidget(colorButtonCurvRGB1, 0, 2, 1, 1);
        label_14 = cmdDlgNamed(new ZorLabel(groupBox_5), "label_14");
        gridLayout_2->addWidget(label_14, 1, 0, 1, 1);
        spinBoxCurvRadius2 = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_5), "spinBoxCurvRadius2");
        gridLayout_2->addWidget(spinBoxCurvRadius2, 1, 1, 1, 1);
        colorButtonCurvRGB2 = cmdDlgNamed(new ZorColorChooserButton(groupBox_5), "colorButtonCurvRGB2");
        gridLayout_2->addWidget(colorButtonCurvRGB2, 1, 2, 1, 1);
        gridLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3, 1, 1);
        label_15 = cmdDlgNamed(new ZorLabel(groupBox_5), "label_15");
        gridLayout_2->addWidget(label_15, 2, 0, 1, 1);
        colorButtonCurvRGBOK = cmdDlgNamed(new ZorColorChooserButton(groupBox_5), "colorButtonCurvRGBOK");
        gridLayout_2->addWidget(colorButtonCurvRGBOK, 2, 2, 1, 1);
        checkButtonHeadImpact = cmdDlgNamed(new ZorCheckButton(groupBox_5), "checkButtonHeadImpact");
        cmdDlgPolicy(checkButtonHeadImpact, QSizePolicy::Minimum, QSizePolicy::Expanding);
        gridLayout_2->addWidget(checkButtonHeadImpact, 3, 0, 1, 1);
        doubleSpinBoxHeadImpact = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_5), "doubleSpinBoxHeadImpact");
        gridLayout_2->addWidget(doubleSpinBoxHeadImpact, 3, 1, 1, 1);
        checkButtonInverse = cmdDlgNamed(new ZorCheckButton(groupBox_5), "checkButtonInverse");
        cmdDlgPolicy(checkButtonInverse, QSizePolicy::Minimum, QSizePolicy::Expanding);
        gridLayout_2->addWidget(checkButtonInverse, 3, 2, 1, 1);
        verticalLayout->addWidget(groupBox_5);
        groupBox_6 = cmdDlgNamed(new QGroupBox(tabCurvature), "groupBox_6");
        formLayout_5 = cmdDlgNamed(new QFormLayout(groupBox_6), "formLayout_5");
        label_9 = cmdDlgNamed(new ZorLabel(groupBox_6), "label_9");
        formLayout_5->setWidget(0, QFormLayout::LabelRole, label_9);
        labelMinCurveOutput = cmdDlgNamed(new ZorLabel(groupBox_6), "labelMinCurveOutput");
        formLayout_5->setWidget(0, QFormLayout::FieldRole, labelMinCurveOutput);
        label_11 = cmdDlgNamed(new ZorLabel(groupBox_6), "label_11");
        formLayout_5->setWidget(1, QFormLayout::LabelRole, label_11);
        labelMaxCurveOutput = cmdDlgNamed(new ZorLabel(groupBox_6), "labelMaxCurveOutput");
        formLayout_5->setWidget(1, QFormLayout::FieldRole, labelMaxCurveOutput);
        verticalLayout->addWidget(groupBox_6);
        verticalLayout->addItem(new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));
        shadingTabs->addTab(tabCurvature, QString());

        // ---- "Radius"
        tabRadius = cmdDlgNamed(new QWidget(), "tabRadius");
        auto* verticalLayout_4 = cmdDlgNamed(new QVBoxLayout(tabRadius), "verticalLayout_4");
        groupBox_7 = cmdDlgNamed(new QGroupBox(tabRadius), "groupBox_7");
        formLayout_6 = cmdDlgNamed(new QFormLayout(groupBox_7), "formLayout_6");
        label_16 = cmdDlgNamed(new ZorLabel(groupBox_7), "label_16");
        formLayout_6->setWidget(0, QFormLayout::LabelRole, label_16);
        colorButtonRadiusMinColor = cmdDlgNamed(new ZorColorChooserButton(groupBox_7), "colorButtonRadiusMinColor");
        formLayout_6->setWidget(0, QFormLayout::FieldRole, colorButtonRadiusMinColor);
        label_17 = cmdDlgNamed(new ZorLabel(groupBox_7), "label_17");
        formLayout_6->setWidget(1, QFormLayout::LabelRole, label_17);
        colorButtonRadiusMaxColor = cmdDlgNamed(new ZorColorChooserButton(groupBox_7), "colorButtonRadiusMaxColor");
        formLayout_6->setWidget(1, QFormLayout::FieldRole, colorButtonRadiusMaxColor);
        label_18 = cmdDlgNamed(new ZorLabel(groupBox_7), "label_18");
        formLayout_6->setWidget(2, QFormLayout::LabelRole, label_18);
        spinBoxRadiusIncrement = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_7), "spinBoxRadiusIncrement");
        formLayout_6->setWidget(2, QFormLayout::FieldRole, spinBoxRadiusIncrement);
        checkButtonRadiusUseNumber = cmdDlgNamed(new ZorCheckButton(groupBox_7), "checkButtonRadiusUseNumber");
        cmdDlgPolicy(checkButtonRadiusUseNumber, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout_6->setWidget(3, QFormLayout::LabelRole, checkButtonRadiusUseNumber);
        spinBoxRadiusNumber = cmdDlgNamed(new ZorSpinBox(groupBox_7), "spinBoxRadiusNumber");
        formLayout_6->setWidget(3, QFormLayout::FieldRole, spinBoxRadiusNumber);
        checkButtonRadiusUseIntColor = cmdDlgNamed(new ZorCheckButton(groupBox_7), "checkButtonRadiusUseIntColor");
        cmdDlgPolicy(checkButtonRadiusUseIntColor, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout_6->setWidget(4, QFormLayout::LabelRole, checkButtonRadiusUseIntColor);
        colorButtonRadiusIntColor = cmdDlgNamed(new ZorColorChooserButton(groupBox_7), "colorButtonRadiusIntColor");
        formLayout_6->setWidget(4, QFormLayout::FieldRole, colorButtonRadiusIntColor);
        checkButtonRadiusDisplayData = cmdDlgNamed(new ZorCheckButton(groupBox_7), "checkButtonRadiusDisplayData");
        formLayout_6->setWidget(5, QFormLayout::LabelRole, checkButtonRadiusDisplayData);
        label_19 = cmdDlgNamed(new ZorLabel(groupBox_7), "label_19");
        formLayout_6->setWidget(6, QFormLayout::LabelRole, label_19);
        doubleSpinBoxRadiusLimit = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_7), "doubleSpinBoxRadiusLimit");
        formLayout_6->setWidget(6, QFormLayout::FieldRole, doubleSpinBoxRadiusLimit);
        verticalLayout_4->addWidget(groupBox_7);
        groupBox_8 = cmdDlgNamed(new QGroupBox(tabRadius), "groupBox_8");
        formLayout_7 = cmdDlgNamed(new QFormLayout(groupBox_8), "formLayout_7");
        label_20 = cmdDlgNamed(new ZorLabel(groupBox_8), "label_20");
        formLayout_7->setWidget(0, QFormLayout::LabelRole, label_20);
        labelRadiusMinValue = cmdDlgNamed(new ZorLabel(groupBox_8), "labelRadiusMinValue");
        formLayout_7->setWidget(0, QFormLayout::FieldRole, labelRadiusMinValue);
        label_21 = cmdDlgNamed(new ZorLabel(groupBox_8), "label_21");
        formLayout_7->setWidget(1, QFormLayout::LabelRole, label_21);
        labelRadiusMaxValue = cmdDlgNamed(new ZorLabel(groupBox_8), "labelRadiusMaxValue");
        formLayout_7->setWidget(1, QFormLayout::FieldRole, labelRadiusMaxValue);
        verticalLayout_4->addWidget(groupBox_8);
        verticalLayout_4->addItem(new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));
        shadingTabs->addTab(tabRadius, QString());

        gridLayout->addWidget(shadingTabs, 0, 0, 1, 1);
        finishCmdDlgForm(*this, form, shadingTabs);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgHighlights", text); };
        form->setWindowTitle(tr("Form"));
        groupBoxInput->setTitle(tr("Input"));
        checkButtonInputAll->setText(tr("All"));
        checkButtonX->setText(tr("X"));
        checkButtonY->setText(tr("Y"));
        checkButtonZ->setText(tr("Z"));
        stripes.retranslate("CmdDlgHighlights");
        shadingTabs->setTabText(shadingTabs->indexOf(tabHighlights), tr("Highlights"));
        groupBox_3->setTitle(tr("Parameter"));
        label_8->setText(tr("Reference"));
        label_6->setText(tr("Angle"));
        groupBox_4->setTitle(tr("Result"));
        label_7->setText(tr("Minimum"));
        pushButtonSplitComputeBestDir->setText(tr("Get Maximum"));
        shadingTabs->setTabText(shadingTabs->indexOf(tabSplitlines), tr("Splitlines"));
        groupBox_5->setTitle(tr("Radius"));
        label_13->setText(tr("<"));
        label_14->setText(tr("<"));
        label_15->setText(tr(">="));
        checkButtonHeadImpact->setText(tr("Head Impact"));
        checkButtonInverse->setText(tr("Inverse"));
        groupBox_6->setTitle(tr("Result"));
        label_9->setText(tr("Minimum"));
        label_11->setText(tr("Maximum"));
        shadingTabs->setTabText(shadingTabs->indexOf(tabCurvature), tr("Curvatures"));
        groupBox_7->setTitle(tr("Input"));
        label_16->setText(tr("Minimum"));
        label_17->setText(tr("Maximum"));
        label_18->setText(tr("Increment"));
        checkButtonRadiusUseNumber->setText(tr("Number"));
        checkButtonRadiusUseIntColor->setText(tr("Contours"));
        checkButtonRadiusDisplayData->setText(tr("Values"));
        label_19->setText(tr("Limit"));
        groupBox_8->setTitle(tr("Result"));
        label_20->setText(tr("Minimum"));
        label_21->setText(tr("Maximum"));
        shadingTabs->setTabText(shadingTabs->indexOf(tabRadius), tr("Radius"));
    }
};

CmdDlgHighlights::CmdDlgHighlights(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                   QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgHighlightsForm)
{
    setUpContent(*m_form);

    CmdDlgHighlightsForm& f = *m_form;
    // 1. The page of each shading type.
    f.shadingTabs->setPageValue(f.tabCurvature, 3);
    f.shadingTabs->setPageValue(f.tabRadius, 6);
    f.shadingTabs->setPageValue(f.tabHighlights, 0);
    f.shadingTabs->setPageValue(f.tabSplitlines, 1);

    CmdDlgParameterLookup find(objectName(), description);
    using K = CmdDlgKind;
    const auto proxyOn = [this, &find](const char16_t* name, K kind, std::initializer_list<QWidget*> widgets) {
        return new ParUiValueQtProxy(find.value(name, kind, widgets), this);
    };
    const auto check = [this, &find](const char16_t* name, ZorCheckButton* button) {
        bindCheckButton(find.value(name, K::Bool, {button}), this, button);
    };
    const auto spin = [&proxyOn](const char16_t* name, ZorDoubleSpinBox* box) {
        bindDoubleSpinBox(proxyOn(name, K::Double, {box}), box);
    };
    const auto number = [&proxyOn](const char16_t* name, ZorLabel* label) {
        bindLabelNumber(proxyOn(name, K::Double, {label}), label);
    };
    const auto colour = [this, &find](const char16_t* name, ZorColorChooserButton* button) {
        bindColorChooser(find.value(name, K::IntVector, {button}), this, button);
    };

    // 2. The input (never shown), then the page.
    find.selection(u"Input", f.selectionBoxInput, this);
    bindPlainCheckBox(find.value(u"InputAll", K::Bool, {f.checkButtonInputAll}), this, f.checkButtonInputAll);
    bindCmdDlgPages(find, this, f.shadingTabs, u"ShadingType");
    // 3. The dialog offers no input selection of its own. The bindings
    // show or hide the box and the check box only, never their group.
    f.groupBoxInput->hide();

    // 4. The rest, in the order of the form's rows.
    check(u"XType", f.checkButtonX);
    check(u"YType", f.checkButtonY);
    check(u"ZType", f.checkButtonZ);
    f.stripes.bind(CmdDlgBinder(find, this));
    find.selection(u"SplitlinesReference", f.selectionBoxReference, this);
    spin(u"SplitlinesAngle", f.doubleSpinBoxSplitlinesAngle);
    number(u"SplitlineMinValue", f.labelMinAngleOutput);
    bindClickToToggle(find.value(u"SplitComputeBestDir", K::Bool, {f.pushButtonSplitComputeBestDir}), this,
                      f.pushButtonSplitComputeBestDir);
    spin(u"CurvRadius1", f.spinBoxCurvRadius1);
    spin(u"CurvRadius2", f.spinBoxCurvRadius2);
    number(u"CurvMinValue", f.labelMinCurveOutput);
    number(u"CurvMaxValue", f.labelMaxCurveOutput);
    colour(u"CurvRGB1", f.colorButtonCurvRGB1);
    colour(u"CurvRGB2", f.colorButtonCurvRGB2);
    colour(u"CurvRGBOK", f.colorButtonCurvRGBOK);
    check(u"HeadImpact", f.checkButtonHeadImpact);
    spin(u"HeadImpactDiameter", f.doubleSpinBoxHeadImpact);
    check(u"CurvInvertNormals", f.checkButtonInverse);
    spin(u"RadiusIncrement", f.spinBoxRadiusIncrement);
    spin(u"RadiusLimit", f.doubleSpinBoxRadiusLimit);
    {
        ParUiValueQtProxy* proxy = proxyOn(u"RadiusNumber", K::Int, {f.spinBoxRadiusNumber});
        bindSpinBox(proxy, f.spinBoxRadiusNumber);
    }
    check(u"RadiusUseNumber", f.checkButtonRadiusUseNumber);
    check(u"RadiusUseIntColor", f.checkButtonRadiusUseIntColor);
    check(u"RadiusDisplayData", f.checkButtonRadiusDisplayData);
    colour(u"RadiusMinColor", f.colorButtonRadiusMinColor);
    colour(u"RadiusMaxColor", f.colorButtonRadiusMaxColor);
    colour(u"RadiusIntColor", f.colorButtonRadiusIntColor);
    number(u"RadiusMinValue", f.labelRadiusMinValue);
    number(u"RadiusMaxValue", f.labelRadiusMaxValue);
    adjustSize();
}

CmdDlgHighlights::~CmdDlgHighlights() { delete m_form; }
