#include "qtui/dialogs/CmdDlgArcCreation.h"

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

ZOR_REGISTER_UI_DIALOG("CmdDlgArcCreation", CmdDlgArcCreation);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents. The
// Surface row is made after the Segments row although it is the second row
// on screen, so keyboard focus reaches the support last.
class CmdDlgArcCreationForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorSelectionBox* selectionBoxPoint1;
    ZorLabel* label_6;
    ZorDoubleSpinBox* doubleSpinBoxRadius;
    ZorLabel* label_7;
    ZorComboBoxInt* comboBoxIntSegments;
    ZorLabel* label_5;
    QHBoxLayout* horizontalLayout_3;
    ZorSelectionBox* selectionBoxSupport;
    ZorCheckButton* checkButtonNormal;
    ZorLabel* label_8;
    ZorLabel* labelDeviationOutput;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgArcCreation"));
        form->resize(248, 194);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        selectionBoxPoint1 = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxPoint1");
        selectionBoxPoint1->setMinVisibleItems(1);
        selectionBoxPoint1->setOptVisibleItems(1);
        formLayout->setWidget(0, QFormLayout::FieldRole, selectionBoxPoint1);
        label_6 = cmdDlgNamed(new ZorLabel(form), "label_6");
        formLayout->setWidget(2, QFormLayout::LabelRole, label_6);
        doubleSpinBoxRadius = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxRadius");
        formLayout->setWidget(2, QFormLayout::FieldRole, doubleSpinBoxRadius);
        label_7 = cmdDlgNamed(new ZorLabel(form), "label_7");
        formLayout->setWidget(3, QFormLayout::LabelRole, label_7);
        comboBoxIntSegments = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxIntSegments");
        formLayout->setWidget(3, QFormLayout::FieldRole, comboBoxIntSegments);
        label_5 = cmdDlgNamed(new ZorLabel(form), "label_5");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_5);
        horizontalLayout_3 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_3");
        selectionBoxSupport = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxSupport");
        horizontalLayout_3->addWidget(selectionBoxSupport);
        checkButtonNormal = cmdDlgNamed(new ZorCheckButton(form), "checkButtonNormal");
        horizontalLayout_3->addWidget(checkButtonNormal);
        formLayout->setLayout(1, QFormLayout::FieldRole, horizontalLayout_3);
        label_8 = cmdDlgNamed(new ZorLabel(form), "label_8");
        formLayout->setWidget(4, QFormLayout::LabelRole, label_8);
        // Read only: the deviation the controller measures.
        labelDeviationOutput = cmdDlgNamed(new ZorLabel(form), "labelDeviationOutput");
        formLayout->setWidget(4, QFormLayout::FieldRole, labelDeviationOutput);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgArcCreation", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Input"));
        label_6->setText(tr("Radius"));
        label_7->setText(tr("Segments"));
        label_5->setText(tr("Surface"));
        checkButtonNormal->setText(tr("Normal"));
        label_8->setText(tr("Deviation"));
        labelDeviationOutput->setText(tr("0.0 mm"));
    }
};

CmdDlgArcCreation::CmdDlgArcCreation(const HevKrUiDlgDescription* description,
                                     HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgArcCreationForm)
{
    setUpContent(*m_form);

    CmdDlgArcCreationForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    find.selection(u"CirclePoint1", f.selectionBoxPoint1, this);
    find.selection(u"CircleSupport", f.selectionBoxSupport, this);
    bind.spin(u"CircleRadius", f.doubleSpinBoxRadius);
    bind.combo(u"CircleNumOfSegments", f.comboBoxIntSegments, {{2, "2"}, {4, "4"}});
    bind.check(u"CircleProjNormal", f.checkButtonNormal);
    bindLabelNumber(bind.proxy(u"CircleMaxDeviation", CmdDlgKind::Double, {f.labelDeviationOutput}),
                    f.labelDeviationOutput);
    adjustSize();
}

CmdDlgArcCreation::~CmdDlgArcCreation() { delete m_form; }
