#include "qtui/dialogs/CmdDlgTransformation.h"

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

ZOR_REGISTER_UI_DIALOG("CmdDlgTransformation", CmdDlgTransformation);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The move check button is made before the scale row, so
// the keyboard reaches it first although it sits below.
class CmdDlgTransformationForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorSelectionBox* selectionBoxGeometry;
    ZorLabel* label_2;
    QHBoxLayout* horizontalLayout_5;
    ZorSelectionBox* selectionBoxPlane;
    ZorToolButton* toolButtonUseTemporaryPlane;
    ZorLabel* label_5;
    ZorSelectionBox* selectionBoxTargetPlane;
    ZorLabel* label_4;
    ZorSelectionBox* selectionBoxDirection;
    ZorLabel* labelRadiusText2;
    ZorDoubleSpinBox* doubleSpinBoxDistance;
    QHBoxLayout* horizontalLayout_3;
    ZorCheckButton* checkButtonMove;
    ZorCheckButton* checkButtonScale;
    ZorDoubleSpinBox* doubleSpinBoxScaleFactor;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgTransformation"));
        form->resize(208, 306);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        selectionBoxGeometry = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxGeometry");
        cmdDlgPolicy(selectionBoxGeometry, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        selectionBoxGeometry->setMinVisibleItems(4);
        formLayout->setWidget(0, QFormLayout::FieldRole, selectionBoxGeometry);
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_2);
        horizontalLayout_5 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_5");
        selectionBoxPlane = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxPlane");
        horizontalLayout_5->addWidget(selectionBoxPlane);
        toolButtonUseTemporaryPlane = cmdDlgNamed(new ZorToolButton(form), "toolButtonUseTemporaryPlane");
        cmdDlgPolicy(toolButtonUseTemporaryPlane, QSizePolicy::Fixed, QSizePolicy::Minimum);
        toolButtonUseTemporaryPlane->setIcon(cmdDlgFormIcon(":/icons/commands/PlaneCreation.svg"));
        horizontalLayout_5->addWidget(toolButtonUseTemporaryPlane);
        formLayout->setLayout(1, QFormLayout::FieldRole, horizontalLayout_5);
        label_5 = cmdDlgNamed(new ZorLabel(form), "label_5");
        formLayout->setWidget(2, QFormLayout::LabelRole, label_5);
        selectionBoxTargetPlane = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxTargetPlane");
        formLayout->setWidget(2, QFormLayout::FieldRole, selectionBoxTargetPlane);
        label_4 = cmdDlgNamed(new ZorLabel(form), "label_4");
        formLayout->setWidget(3, QFormLayout::LabelRole, label_4);
        selectionBoxDirection = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxDirection");
        formLayout->setWidget(3, QFormLayout::FieldRole, selectionBoxDirection);
        labelRadiusText2 = cmdDlgNamed(new ZorLabel(form), "labelRadiusText2");
        formLayout->setWidget(4, QFormLayout::LabelRole, labelRadiusText2);
        doubleSpinBoxDistance = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxDistance");
        formLayout->setWidget(4, QFormLayout::FieldRole, doubleSpinBoxDistance);
        horizontalLayout_3 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_3");
        checkButtonMove = cmdDlgNamed(new ZorCheckButton(form), "checkButtonMove");
        horizontalLayout_3->addWidget(checkButtonMove);
        formLayout->setLayout(6, QFormLayout::SpanningRole, horizontalLayout_3);
        checkButtonScale = cmdDlgNamed(new ZorCheckButton(form), "checkButtonScale");
        cmdDlgPolicy(checkButtonScale, QSizePolicy::Maximum, QSizePolicy::Expanding);
        checkButtonScale->setLayoutDirection(Qt::LeftToRight);
        formLayout->setWidget(5, QFormLayout::LabelRole, checkButtonScale);
        doubleSpinBoxScaleFactor = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxScaleFactor");
        formLayout->setWidget(5, QFormLayout::FieldRole, doubleSpinBoxScaleFactor);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgTransformation", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Input"));
        label_2->setText(tr("Origin"));
        toolButtonUseTemporaryPlane->setToolTip(tr("Use temporary plane"));
        label_5->setText(tr("Target"));
        label_4->setText(tr("Direction"));
        labelRadiusText2->setText(tr("Distance"));
        checkButtonMove->setText(tr("Move"));
        checkButtonScale->setText(tr("Scale"));
    }
};

CmdDlgTransformation::CmdDlgTransformation(const HevKrUiDlgDescription* description,
                                           HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgTransformationForm)
{
    setUpContent(*m_form);

    CmdDlgTransformationForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    find.selection(u"Input", f.selectionBoxGeometry, this);
    find.selection(u"Origin", f.selectionBoxPlane, this);
    find.selection(u"Target", f.selectionBoxTargetPlane, this);
    bind.toggle(u"UseTemporaryPlane", f.toolButtonUseTemporaryPlane);
    find.direction(u"Direction", f.selectionBoxDirection, this, false);
    bind.spin(u"Distance", f.doubleSpinBoxDistance);
    bind.check(u"Scale", f.checkButtonScale);
    bind.spin(u"ScaleFactor", f.doubleSpinBoxScaleFactor);
    bind.check(u"ModifyInput", f.checkButtonMove);
    adjustSize();
}

CmdDlgTransformation::~CmdDlgTransformation() { delete m_form; }
