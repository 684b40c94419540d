#include "qtui/dialogs/CmdDlgMorphing.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgMorphing", CmdDlgMorphing);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation; the widgets belong to their Qt parents. The groups are
// made from the bottom up (Mapping, Morphing, Input) and keyboard focus
// follows that order; within Input the move options are made before the
// direction buttons.
class CmdDlgMorphingForm {
public:
    QFormLayout* formLayout;
    // Group "Mapping", row 3.
    QGroupBox* groupBoxMapping;
    QFormLayout* layoutOptions_2;
    ZorLabel* label_5;
    ZorSelectionBox* selectionBoxMappingReference;
    ZorLabel* label_6;
    ZorSelectionBox* selectionBoxMappingTarget;
    QCheckBox* checkButtonTranslate;
    QCheckBox* checkButtonTransform;
    // Group "Morphing", row 2.
    QGroupBox* groupBoxMorphing;
    QFormLayout* layoutOptions;
    ZorLabel* label_2;
    ZorSelectionBox* selectionBoxReference;
    ZorLabel* label_3;
    ZorSelectionBox* selectionBoxTarget;
    ZorCheckButton* checkButtonSwitchUV;
    // Group "Input", row 1.
    QGroupBox* groupBoxInput;
    QFormLayout* formLayout_2;
    ZorSelectionBox* selectionBoxInput;
    ZorCheckButton* checkButtonMove;
    ZorComboBoxInt* comboBoxMove;
    ZorLabel* label;
    QHBoxLayout* horizontalLayout_5;
    ZorCheckButton* checkButtonDirectionX;
    QSpacerItem* horizontalSpacer;
    ZorCheckButton* checkButtonDirectionY;
    QSpacerItem* horizontalSpacer_2;
    ZorCheckButton* checkButtonDirectionZ;
    ZorCheckButton* checkButtonKeepRadii;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgMorphing"));
        form->resize(230, 450);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");

        groupBoxMapping = cmdDlgNamed(new QGroupBox(form), "groupBoxMapping");
        cmdDlgPolicy(groupBoxMapping, QSizePolicy::Preferred, QSizePolicy::Preferred);
        layoutOptions_2 = cmdDlgNamed(new QFormLayout(groupBoxMapping), "layoutOptions_2");
        label_5 = cmdDlgNamed(new ZorLabel(groupBoxMapping), "label_5");
        layoutOptions_2->setWidget(1, QFormLayout::LabelRole, label_5);
        selectionBoxMappingReference =
            cmdDlgNamed(new ZorSelectionBox(groupBoxMapping), "selectionBoxMappingReference");
        cmdDlgPolicy(selectionBoxMappingReference, QSizePolicy::Preferred, QSizePolicy::Fixed);
        layoutOptions_2->setWidget(1, QFormLayout::FieldRole, selectionBoxMappingReference);
        label_6 = cmdDlgNamed(new ZorLabel(groupBoxMapping), "label_6");
        layoutOptions_2->setWidget(2, QFormLayout::LabelRole, label_6);
        selectionBoxMappingTarget = cmdDlgNamed(new ZorSelectionBox(groupBoxMapping), "selectionBoxMappingTarget");
        cmdDlgPolicy(selectionBoxMappingTarget, QSizePolicy::Preferred, QSizePolicy::Fixed);
        layoutOptions_2->setWidget(2, QFormLayout::FieldRole, selectionBoxMappingTarget);
        checkButtonTranslate = cmdDlgNamed(new QCheckBox(groupBoxMapping), "checkButtonTranslate");
        cmdDlgPolicy(checkButtonTranslate, QSizePolicy::Minimum, QSizePolicy::Expanding);
        layoutOptions_2->setWidget(3, QFormLayout::SpanningRole, checkButtonTranslate);
        checkButtonTransform = cmdDlgNamed(new QCheckBox(groupBoxMapping), "checkButtonTransform");
        cmdDlgPolicy(checkButtonTransform, QSizePolicy::Minimum, QSizePolicy::Fixed);
        layoutOptions_2->setWidget(4, QFormLayout::SpanningRole, checkButtonTransform);
        formLayout->setWidget(3, QFormLayout::SpanningRole, groupBoxMapping);

        groupBoxMorphing = cmdDlgNamed(new QGroupBox(form), "groupBoxMorphing");
        cmdDlgPolicy(groupBoxMorphing, QSizePolicy::Preferred, QSizePolicy::Preferred);
        layoutOptions = cmdDlgNamed(new QFormLayout(groupBoxMorphing), "layoutOptions");
        label_2 = cmdDlgNamed(new ZorLabel(groupBoxMorphing), "label_2");
        layoutOptions->setWidget(0, QFormLayout::LabelRole, label_2);
        selectionBoxReference = cmdDlgNamed(new ZorSelectionBox(groupBoxMorphing), "selectionBoxReference");
        cmdDlgPolicy(selectionBoxReference, QSizePolicy::Preferred, QSizePolicy::Fixed);
        layoutOptions->setWidget(0, QFormLayout::FieldRole, selectionBoxReference);
        label_3 = cmdDlgNamed(new ZorLabel(groupBoxMorphing), "label_3");
        layoutOptions->setWidget(1, QFormLayout::LabelRole, label_3);
        selectionBoxTarget = cmdDlgNamed(new ZorSelectionBox(groupBoxMorphing), "selectionBoxTarget");
        cmdDlgPolicy(selectionBoxTarget, QSizePolicy::Preferred, QSizePolicy::Fixed);
        layoutOptions->setWidget(1, QFormLayout::FieldRole, selectionBoxTarget);
        checkButtonSwitchUV = cmdDlgNamed(new ZorCheckButton(groupBoxMorphing), "checkButtonSwitchUV");
        layoutOptions->setWidget(3, QFormLayout::SpanningRole, checkButtonSwitchUV);
        formLayout->setWidget(2, QFormLayout::SpanningRole, groupBoxMorphing);

        groupBoxInput = cmdDlgNamed(new QGroupBox(form), "groupBoxInput");
        formLayout_2 = cmdDlgNamed(new QFormLayout(groupBoxInput), "formLayout_2");
        selectionBoxInput = cmdDlgNamed(new ZorSelectionBox(groupBoxInput), "selectionBoxInput");
        cmdDlgPolicy(selectionBoxInput, QSizePolicy::Preferred, QSizePolicy::Expanding);
        selectionBoxInput->setMinVisibleItems(3);
        formLayout_2->setWidget(0, QFormLayout::SpanningRole, selectionBoxInput);
        checkButtonMove = cmdDlgNamed(new ZorCheckButton(groupBoxInput), "checkButtonMove");
        cmdDlgPolicy(checkButtonMove, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
        formLayout_2->setWidget(3, QFormLayout::LabelRole, checkButtonMove);
        comboBoxMove = cmdDlgNamed(new ZorComboBoxInt(groupBoxInput), "comboBoxMove");
        cmdDlgPolicy(comboBoxMove, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        formLayout_2->setWidget(3, QFormLayout::FieldRole, comboBoxMove);
        label = cmdDlgNamed(new ZorLabel(groupBoxInput), "label");
        cmdDlgPolicy(label, QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
        formLayout_2->setWidget(1, QFormLayout::LabelRole, label);
        horizontalLayout_5 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_5");
        checkButtonDirectionX = cmdDlgNamed(new ZorCheckButton(groupBoxInput), "checkButtonDirectionX");
        horizontalLayout_5->addWidget(checkButtonDirectionX);
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_5->addItem(horizontalSpacer);
        checkButtonDirectionY = cmdDlgNamed(new ZorCheckButton(groupBoxInput), "checkButtonDirectionY");
        horizontalLayout_5->addWidget(checkButtonDirectionY);
        horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_5->addItem(horizontalSpacer_2);
        checkButtonDirectionZ = cmdDlgNamed(new ZorCheckButton(groupBoxInput), "checkButtonDirectionZ");
        horizontalLayout_5->addWidget(checkButtonDirectionZ);
        formLayout_2->setLayout(1, QFormLayout::FieldRole, horizontalLayout_5);
        checkButtonKeepRadii = cmdDlgNamed(new ZorCheckButton(groupBoxInput), "checkButtonKeepRadii");
        cmdDlgPolicy(checkButtonKeepRadii, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
        formLayout_2->setWidget(4, QFormLayout::LabelRole, checkButtonKeepRadii);
        formLayout->setWidget(1, QFormLayout::SpanningRole, groupBoxInput);

        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgMorphing", text); };
        form->setWindowTitle(tr("Form"));
        groupBoxMapping->setTitle(tr("Mapping"));
        label_5->setText(tr("Origin"));
        label_6->setText(tr("Target"));
        checkButtonTranslate->setText(tr("Translate"));
        checkButtonTransform->setText(tr("Transform"));
        groupBoxMorphing->setTitle(tr("Morphing"));
        label_2->setText(tr("Origin"));
        selectionBoxReference->setToolTip(QString());
        label_3->setText(tr("Target"));
        selectionBoxTarget->setToolTip(QString());
        checkButtonSwitchUV->setText(tr("Switch UV"));
        groupBoxInput->setTitle(tr("Input"));
        checkButtonMove->setText(tr("Move"));
        label->setText(tr("Direction"));
        checkButtonDirectionX->setText(tr("X"));
        checkButtonDirectionY->setText(tr("Y"));
        checkButtonDirectionZ->setText(tr("Z"));
        checkButtonKeepRadii->setText(tr("Keep Radii"));
    }
};

CmdDlgMorphing::CmdDlgMorphing(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                               QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgMorphingForm)
{
    setUpContent(*m_form);

    CmdDlgMorphingForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    find.selection(u"Geometry", f.selectionBoxInput, this);
    bind.check(u"KeepRadii", f.checkButtonKeepRadii);
    bind.check(u"ModifyInput", f.checkButtonMove);
    bind.combo(u"ModifyType", f.comboBoxMove, {{0, "Pure Inputs"}, {1, "Including Parents"}});
    find.selection(u"AnaGeometry", f.selectionBoxReference, this);
    find.selection(u"RefGeometry", f.selectionBoxTarget, this);
    // Three independent switches, each the face of its own parameter.
    bind.check(u"XType", f.checkButtonDirectionX);
    bind.check(u"YType", f.checkButtonDirectionY);
    bind.check(u"ZType", f.checkButtonDirectionZ);
    bind.check(u"SwitchUV", f.checkButtonSwitchUV);
    find.selection(u"AnaGeoGuide", f.selectionBoxMappingReference, this);
    find.selection(u"RefGeoGuide", f.selectionBoxMappingTarget, this);
    // Plain check boxes: no parameter help.
    bindPlainCheckBox(find.value(u"Translate", CmdDlgKind::Bool, {f.checkButtonTranslate}), this,
                      f.checkButtonTranslate);
    bindPlainCheckBox(find.value(u"Transform", CmdDlgKind::Bool, {f.checkButtonTransform}), this,
                      f.checkButtonTransform);
}

CmdDlgMorphing::~CmdDlgMorphing() { delete m_form; }
