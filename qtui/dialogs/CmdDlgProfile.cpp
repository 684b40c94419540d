#include "qtui/dialogs/CmdDlgProfile.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/columnresizer/columnresizer.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorExtendContainer.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgProfile", CmdDlgProfile);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgProfileForm {
public:
    QVBoxLayout* verticalLayout;
    ZorTabWidget* tabWidget;
    // Page "Profile".
    QWidget* tab;
    QFormLayout* formLayoutProfileTab;
    ZorLabel* label;
    QHBoxLayout* horizontalLayout_5;
    ZorSelectionBox* selectionBoxProfile1;
    ZorComboBoxInt* comboBoxProfileOrder;
    ZorSpinBox* spinBoxProfileOrder;
    ZorComboBoxInt* comboBoxProfileCont;
    ZorLabel* label_2;
    QHBoxLayout* horizontalLayout;
    ZorSelectionBox* selectionBoxGuide;
    ZorComboBoxInt* comboBoxGuideOrder;
    ZorSpinBox* spinBoxGuideOrder;
    ZorComboBoxInt* comboBoxGuideCont;
    ZorLabel* label_5;
    ZorSelectionBox* selectionBoxGuideSurface;
    ZorLabel* label_3;
    ZorSelectionBox* selectionBoxProfile2;
    ZorLabel* label_8;
    ZorDoubleSpinBox* doubleSpinBoxRotationB;
    ZorLabel* label_9;
    ZorDoubleSpinBox* doubleSpinBoxRotationE;
    ZorLabel* label_11;
    ZorComboBoxInt* comboBoxAdjust;
    ZorExtendContainer* groupBoxPosition;
    QFormLayout* formLayoutPosition;
    ZorLabel* label_4;
    QHBoxLayout* horizontalLayout_9;
    ZorPushButton* pushButtonRotate;
    ZorToolButton* toolButtonInvert;
    // Page "Options".
    QWidget* tab_2;
    QVBoxLayout* verticalLayout_2;
    ZorExtendContainer* groupBoxGuide2;
    QFormLayout* formLayout2ndGuide;
    ZorLabel* label_10;
    ZorSelectionBox* selectionBoxGuide2;
    ZorCheckButton* checkButtonGuide2Scaling;
    ZorComboBoxInt* comboBoxGuide2Scaling;
    ZorLabel* label_6;
    QHBoxLayout* horizontalLayout_4;
    ZorSelectionBox* selectionBoxSurface2;
    ZorToolButton* toolButtonTrim;
    ZorExtendContainer* groupBoxExtension;
    QFormLayout* layoutAliginExtend;
    ZorCheckButton* checkButtonExtensionProfile;
    ZorDoubleSpinBox* doubleSpinBoxExtensionProfile;
    ZorCheckButton* checkButtonExtensionGuide;
    ZorDoubleSpinBox* doubleSpinBoxExtensionGuide;
    ZorExtendContainer* groupBoxPipe;
    QFormLayout* formLayoutPipe;
    ZorLabel* label_13;
    ZorDoubleSpinBox* doubleSpinBoxPipeB;
    ZorCheckButton* checkButtonPipeE;
    ZorDoubleSpinBox* doubleSpinBoxPipeE;
    ZorLabel* label_16;
    ZorDoubleSpinBox* doubleSpinBoxPipeAngle;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgProfile"));
        form->resize(412, 436);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        tabWidget = cmdDlgNamed(new ZorTabWidget(form), "tabWidget");

        // Each page goes into the tab widget before its widgets are made, so
        // that they are born under their final parent.
        // ---- "Profile"
        tab = cmdDlgNamed(new QWidget(), "tab");
        tabWidget->addTab(tab, QString());
        formLayoutProfileTab = cmdDlgNamed(new QFormLayout(tab), "formLayoutProfileTab");
        label = cmdDlgNamed(new ZorLabel(tab), "label");
        formLayoutProfileTab->setWidget(0, QFormLayout::LabelRole, label);
        horizontalLayout_5 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_5");
        selectionBoxProfile1 = cmdDlgNamed(new ZorSelectionBox(tab), "selectionBoxProfile1");
        cmdDlgPolicy(selectionBoxProfile1, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
        horizontalLayout_5->addWidget(selectionBoxProfile1);
        comboBoxProfileOrder = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxProfileOrder");
        cmdDlgPolicy(comboBoxProfileOrder, QSizePolicy::Preferred, QSizePolicy::Fixed, 1);
        horizontalLayout_5->addWidget(comboBoxProfileOrder);
        spinBoxProfileOrder = cmdDlgNamed(new ZorSpinBox(tab), "spinBoxProfileOrder");
        horizontalLayout_5->addWidget(spinBoxProfileOrder);
        comboBoxProfileCont = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxProfileCont");
        horizontalLayout_5->addWidget(comboBoxProfileCont);
        formLayoutProfileTab->setLayout(0, QFormLayout::FieldRole, horizontalLayout_5);
        label_2 = cmdDlgNamed(new ZorLabel(tab), "label_2");
        formLayoutProfileTab->setWidget(1, QFormLayout::LabelRole, label_2);
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout");
        selectionBoxGuide = cmdDlgNamed(new ZorSelectionBox(tab), "selectionBoxGuide");
        cmdDlgPolicy(selectionBoxGuide, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
        horizontalLayout->addWidget(selectionBoxGuide);
        comboBoxGuideOrder = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxGuideOrder");
        cmdDlgPolicy(comboBoxGuideOrder, QSizePolicy::Preferred, QSizePolicy::Fixed, 1);
        horizontalLayout->addWidget(comboBoxGuideOrder);
        spinBoxGuideOrder = cmdDlgNamed(new ZorSpinBox(tab), "spinBoxGuideOrder");
        horizontalLayout->addWidget(spinBoxGuideOrder);
        comboBoxGuideCont = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxGuideCont");
        horizontalLayout->addWidget(comboBoxGuideCont);
        formLayoutProfileTab->setLayout(1, QFormLayout::FieldRole, horizontalLayout);
        label_5 = cmdDlgNamed(new ZorLabel(tab), "label_5");
        formLayoutProfileTab->setWidget(2, QFormLayout::LabelRole, label_5);
        selectionBoxGuideSurface = cmdDlgNamed(new ZorSelectionBox(tab), "selectionBoxGuideSurface");
        formLayoutProfileTab->setWidget(2, QFormLayout::FieldRole, selectionBoxGuideSurface);
        label_3 = cmdDlgNamed(new ZorLabel(tab), "label_3");
        formLayoutProfileTab->setWidget(3, QFormLayout::LabelRole, label_3);
        selectionBoxProfile2 = cmdDlgNamed(new ZorSelectionBox(tab), "selectionBoxProfile2");
        formLayoutProfileTab->setWidget(3, QFormLayout::FieldRole, selectionBoxProfile2);
        label_8 = cmdDlgNamed(new ZorLabel(tab), "label_8");
        formLayoutProfileTab->setWidget(4, QFormLayout::LabelRole, label_8);
        doubleSpinBoxRotationB = cmdDlgNamed(new ZorDoubleSpinBox(tab), "doubleSpinBoxRotationB");
        formLayoutProfileTab->setWidget(4, QFormLayout::FieldRole, doubleSpinBoxRotationB);
        label_9 = cmdDlgNamed(new ZorLabel(tab), "label_9");
        formLayoutProfileTab->setWidget(5, QFormLayout::LabelRole, label_9);
        doubleSpinBoxRotationE = cmdDlgNamed(new ZorDoubleSpinBox(tab), "doubleSpinBoxRotationE");
        formLayoutProfileTab->setWidget(5, QFormLayout::FieldRole, doubleSpinBoxRotationE);
        label_11 = cmdDlgNamed(new ZorLabel(tab), "label_11");
        formLayoutProfileTab->setWidget(6, QFormLayout::LabelRole, label_11);
        comboBoxAdjust = cmdDlgNamed(new ZorComboBoxInt(tab), "comboBoxAdjust");
        formLayoutProfileTab->setWidget(6, QFormLayout::FieldRole, comboBoxAdjust);
        groupBoxPosition = cmdDlgNamed(new ZorExtendContainer(tab), "groupBoxPosition");
        formLayoutPosition = cmdDlgNamed(new QFormLayout(groupBoxPosition), "formLayoutPosition");
        formLayoutPosition->setContentsMargins(0, 0, 0, 0);
        label_4 = cmdDlgNamed(new ZorLabel(groupBoxPosition), "label_4");
        cmdDlgPolicy(label_4, QSizePolicy::Preferred, QSizePolicy::Preferred);
        formLayoutPosition->setWidget(0, QFormLayout::LabelRole, label_4);
        horizontalLayout_9 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_9");
        horizontalLayout_9->setSizeConstraint(QLayout::SetFixedSize);
        pushButtonRotate = cmdDlgNamed(new ZorPushButton(groupBoxPosition), "pushButtonRotate");
        horizontalLayout_9->addWidget(pushButtonRotate);
        toolButtonInvert = cmdDlgNamed(new ZorToolButton(groupBoxPosition), "toolButtonInvert");
        toolButtonInvert->setIcon(cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Invert.svg"));
        horizontalLayout_9->addWidget(toolButtonInvert);
        formLayoutPosition->setLayout(0, QFormLayout::FieldRole, horizontalLayout_9);
        formLayoutProfileTab->setWidget(7, QFormLayout::SpanningRole, groupBoxPosition);

        // ---- "Options"
        tab_2 = cmdDlgNamed(new QWidget(), "tab_2");
        tabWidget->addTab(tab_2, QString());
        verticalLayout_2 = cmdDlgNamed(new QVBoxLayout(tab_2), "verticalLayout_2");
        groupBoxGuide2 = cmdDlgNamed(new ZorExtendContainer(tab_2), "groupBoxGuide2");
        formLayout2ndGuide = cmdDlgNamed(new QFormLayout(groupBoxGuide2), "formLayout2ndGuide");
        label_10 = cmdDlgNamed(new ZorLabel(groupBoxGuide2), "label_10");
        formLayout2ndGuide->setWidget(0, QFormLayout::LabelRole, label_10);
        selectionBoxGuide2 = cmdDlgNamed(new ZorSelectionBox(groupBoxGuide2), "selectionBoxGuide2");
        formLayout2ndGuide->setWidget(0, QFormLayout::FieldRole, selectionBoxGuide2);
        // The scaling row is made before the surface row although it stands
        // below it (row 2 stays empty), so it comes first in the focus order.
        checkButtonGuide2Scaling = cmdDlgNamed(new ZorCheckButton(groupBoxGuide2), "checkButtonGuide2Scaling");
        cmdDlgPolicy(checkButtonGuide2Scaling, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout2ndGuide->setWidget(3, QFormLayout::LabelRole, checkButtonGuide2Scaling);
        comboBoxGuide2Scaling = cmdDlgNamed(new ZorComboBoxInt(groupBoxGuide2), "comboBoxGuide2Scaling");
        formLayout2ndGuide->setWidget(3, QFormLayout::FieldRole, comboBoxGuide2Scaling);
        label_6 = cmdDlgNamed(new ZorLabel(groupBoxGuide2), "label_6");
        formLayout2ndGuide->setWidget(1, QFormLayout::LabelRole, label_6);
        horizontalLayout_4 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_4");
        selectionBoxSurface2 = cmdDlgNamed(new ZorSelectionBox(groupBoxGuide2), "selectionBoxSurface2");
        horizontalLayout_4->addWidget(selectionBoxSurface2);
        toolButtonTrim = cmdDlgNamed(new ZorToolButton(groupBoxGuide2), "toolButtonTrim");
        toolButtonTrim->setIcon(cmdDlgFormIcon(":/icons/commands/Trim.svg"));
        horizontalLayout_4->addWidget(toolButtonTrim);
        formLayout2ndGuide->setLayout(1, QFormLayout::FieldRole, horizontalLayout_4);
        verticalLayout_2->addWidget(groupBoxGuide2);

        groupBoxExtension = cmdDlgNamed(new ZorExtendContainer(tab_2), "groupBoxExtension");
        layoutAliginExtend = cmdDlgNamed(new QFormLayout(groupBoxExtension), "layoutAliginExtend");
        layoutAliginExtend->setContentsMargins(0, 0, 0, 0);
        checkButtonExtensionProfile =
            cmdDlgNamed(new ZorCheckButton(groupBoxExtension), "checkButtonExtensionProfile");
        cmdDlgPolicy(checkButtonExtensionProfile, QSizePolicy::Minimum, QSizePolicy::Expanding);
        layoutAliginExtend->setWidget(0, QFormLayout::LabelRole, checkButtonExtensionProfile);
        doubleSpinBoxExtensionProfile =
            cmdDlgNamed(new ZorDoubleSpinBox(groupBoxExtension), "doubleSpinBoxExtensionProfile");
        layoutAliginExtend->setWidget(0, QFormLayout::FieldRole, doubleSpinBoxExtensionProfile);
        checkButtonExtensionGuide = cmdDlgNamed(new ZorCheckButton(groupBoxExtension), "checkButtonExtensionGuide");
        cmdDlgPolicy(checkButtonExtensionGuide, QSizePolicy::Minimum, QSizePolicy::Expanding);
        layoutAliginExtend->setWidget(1, QFormLayout::LabelRole, checkButtonExtensionGuide);
        doubleSpinBoxExtensionGuide =
            cmdDlgNamed(new ZorDoubleSpinBox(groupBoxExtension), "doubleSpinBoxExtensionGuide");
        layoutAliginExtend->setWidget(1, QFormLayout::FieldRole, doubleSpinBoxExtensionGuide);
        verticalLayout_2->addWidget(groupBoxExtension);

        groupBoxPipe = cmdDlgNamed(new ZorExtendContainer(tab_2), "groupBoxPipe");
        formLayoutPipe = cmdDlgNamed(new QFormLayout(groupBoxPipe), "formLayoutPipe");
        formLayoutPipe->setContentsMargins(0, 0, 0, 0);
        label_13 = cmdDlgNamed(new ZorLabel(groupBoxPipe), "label_13");
        formLayoutPipe->setWidget(0, QFormLayout::LabelRole, label_13);
        doubleSpinBoxPipeB = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxPipe), "doubleSpinBoxPipeB");
        formLayoutPipe->setWidget(0, QFormLayout::FieldRole, doubleSpinBoxPipeB);
        checkButtonPipeE = cmdDlgNamed(new ZorCheckButton(groupBoxPipe), "checkButtonPipeE");
        cmdDlgPolicy(checkButtonPipeE, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayoutPipe->setWidget(1, QFormLayout::LabelRole, checkButtonPipeE);
        doubleSpinBoxPipeE = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxPipe), "doubleSpinBoxPipeE");
        formLayoutPipe->setWidget(1, QFormLayout::FieldRole, doubleSpinBoxPipeE);
        label_16 = cmdDlgNamed(new ZorLabel(groupBoxPipe), "label_16");
        formLayoutPipe->setWidget(2, QFormLayout::LabelRole, label_16);
        doubleSpinBoxPipeAngle = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxPipe), "doubleSpinBoxPipeAngle");
        formLayoutPipe->setWidget(2, QFormLayout::FieldRole, doubleSpinBoxPipeAngle);
        verticalLayout_2->addWidget(groupBoxPipe);

        verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout_2->addItem(verticalSpacer);

        verticalLayout->addWidget(tabWidget);

        finishCmdDlgForm(*this, form, tabWidget);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgProfile", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Profile"));
        label_2->setText(tr("Guide"));
        label_5->setText(tr("Surface"));
        label_3->setText(tr("2nd Profile"));
        label_8->setText(tr("Rotate B"));
        doubleSpinBoxRotationB->setToolTip(tr("Begin"));
        label_9->setText(tr("Rotate E"));
        doubleSpinBoxRotationE->setToolTip(tr("End"));
        label_11->setText(tr("Adjust"));
        groupBoxPosition->setText(tr("Position"));
        label_4->setText(tr("Profile"));
        pushButtonRotate->setText(tr("Rotate"));
        toolButtonInvert->setToolTip(tr("Invert"));
        tabWidget->setTabText(tabWidget->indexOf(tab), tr("Profile"));
        groupBoxGuide2->setText(tr("2nd Guide"));
        label_10->setText(tr("Guide"));
        checkButtonGuide2Scaling->setText(tr("Scaling"));
        label_6->setText(tr("Surface"));
        selectionBoxSurface2->setToolTip(tr("1"));
        toolButtonTrim->setToolTip(tr("Trim Surfaces"));
        groupBoxExtension->setToolTip(QString());
        groupBoxExtension->setText(tr("Extend"));
        checkButtonExtensionProfile->setText(tr("Profile"));
        checkButtonExtensionGuide->setText(tr("Guide"));
        groupBoxPipe->setToolTip(QString());
        groupBoxPipe->setText(tr("Pipe"));
        label_13->setText(tr("Begin"));
        checkButtonPipeE->setText(tr("End"));
        label_16->setText(tr("Angle"));
        tabWidget->setTabText(tabWidget->indexOf(tab_2), tr("Options"));
    }
};

CmdDlgProfile::CmdDlgProfile(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                             QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgProfileForm)
{
    setUpContent(*m_form);

    CmdDlgProfileForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    const auto spinInt = [&bind](const char16_t* name, ZorSpinBox* box) {
        bindSpinBox(bind.proxy(name, K::Int, {box}), box);
    };
    // A collapsible group of the options page: its header shows the arrow
    // again after the binding turned it into a check box.
    const auto group = [this, &find](const char16_t* name, ZorExtendContainer* container, bool arrow) {
        bindExtendContainer(find.value(name, K::Bool, {container}), this, container);
        if (arrow) container->setExtendMode(ZorExtendContainer::FixedArrowMode);
    };

    find.selection(u"ProfileInput", f.selectionBoxProfile1, this);
    find.selection(u"GuideInput", f.selectionBoxGuide, this);
    find.selection(u"GuideSupportInput", f.selectionBoxGuideSurface, this);
    find.selection(u"ProfileInputEnd", f.selectionBoxProfile2, this);
    bind.spin(u"ProfileRotation", f.doubleSpinBoxRotationB);
    bind.spin(u"ProfileRotationEnd", f.doubleSpinBoxRotationE);
    bind.combo(u"OrderTypeProfile", f.comboBoxProfileOrder, {{0, "Fix"}, {1, "Profile"}});
    spinInt(u"OrderProfile", f.spinBoxProfileOrder);
    bind.combo(u"ProfileStartContinuity", f.comboBoxProfileCont,
               {{-1, "---"}, {0, "G0"}, {1, "G1"}, {2, "G2"}, {3, "G3"}});
    bind.combo(u"OrderTypeSpine", f.comboBoxGuideOrder, {{0, "Fix"}, {1, "Guide"}});
    spinInt(u"OrderSpine", f.spinBoxGuideOrder);
    bind.combo(u"ProfileGuideContinuity", f.comboBoxGuideCont, {{0, "G0"}, {1, "G1"}, {2, "G2"}});
    // The values do not follow the list order.
    bind.combo(u"MovingFrameType", f.comboBoxAdjust,
               {{0, "Fix"}, {2, "Tangent Weak"}, {4, "Normal Weak"}, {1, "Tangent"}, {3, "Normal"}, {5, "Both"}});
    group(u"ProfilePositioning", f.groupBoxPosition, false);
    // A push button that stays down while the profile plane is turned.
    bind.check(u"ProfPlaneRotate180", f.pushButtonRotate);
    bind.toggle(u"ProfPlaneInvert", f.toolButtonInvert);
    group(u"Guide2Tab", f.groupBoxGuide2, true);
    find.selection(u"Guide2Input", f.selectionBoxGuide2, this);
    find.selection(u"Guide2SupportInput", f.selectionBoxSurface2, this);
    bind.toggle(u"TrimProfile", f.toolButtonTrim);
    bind.check(u"ProfileGuideScaling", f.checkButtonGuide2Scaling);
    bind.combo(u"ProfileScalingType", f.comboBoxGuide2Scaling,
               {{3, "Extrapolate"}, {2, "2D"}, {1, "3D"}, {4, "Blend"}});
    group(u"ExtensionTab", f.groupBoxExtension, true);
    bind.check(u"ExtrapolateProfile", f.checkButtonExtensionProfile);
    bind.check(u"ExtrapolateSpine", f.checkButtonExtensionGuide);
    bind.spin(u"ProfileExtrapolation", f.doubleSpinBoxExtensionProfile);
    bind.spin(u"SpineExtrapolation", f.doubleSpinBoxExtensionGuide);
    group(u"PipeTab", f.groupBoxPipe, true);
    bind.check(u"ProfileRadiusEnd", f.checkButtonPipeE);
    bind.spin(u"ProfileRadiusB", f.doubleSpinBoxPipeB);
    bind.spin(u"ProfileRadiusE", f.doubleSpinBoxPipeE);
    bind.spin(u"PipeAngle", f.doubleSpinBoxPipeAngle);

    // The label columns of the first page and of its position group keep
    // one width, and so do those of the three groups of the second page.
    auto* profileColumns = new ColumnResizer(this);
    profileColumns->addWidgetsFromFormLayout(f.formLayoutProfileTab, QFormLayout::LabelRole);
    profileColumns->addWidgetsFromFormLayout(f.formLayoutPosition, QFormLayout::LabelRole);
    auto* optionColumns = new ColumnResizer(this);
    optionColumns->addWidgetsFromFormLayout(f.formLayoutPipe, QFormLayout::LabelRole);
    optionColumns->addWidgetsFromFormLayout(f.formLayout2ndGuide, QFormLayout::LabelRole);
    optionColumns->addWidgetsFromFormLayout(f.layoutAliginExtend, QFormLayout::LabelRole);
    adjustSize();
}

CmdDlgProfile::~CmdDlgProfile() { delete m_form; }
