#include "qtui/dialogs/CmdDlgBoundary.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgBoundary", CmdDlgBoundary);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgBoundaryForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    QHBoxLayout* horizontalLayout_4;
    ZorSelectionBox* selectionBoxEdge;
    ZorSwitchButton* switchButtonPropagation;
    QGroupBox* groupBox;
    QFormLayout* formLayoutTolerances;
    ZorLabel* label_2;
    ZorDoubleSpinBox* spinBoxGapTolerance;
    ZorLabel* label_3;
    ZorDoubleSpinBox* spinBoxAngleTolerance;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgBoundary"));
        form->resize(228, 152);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        cmdDlgPolicy(label, QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        horizontalLayout_4 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_4");
        selectionBoxEdge = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxEdge");
        cmdDlgPolicy(selectionBoxEdge, QSizePolicy::Preferred, QSizePolicy::Fixed, 1);
        horizontalLayout_4->addWidget(selectionBoxEdge);
        // Its icon comes with the actions the dialog adds.
        switchButtonPropagation = cmdDlgNamed(new ZorSwitchButton(form), "switchButtonPropagation");
        horizontalLayout_4->addWidget(switchButtonPropagation);
        formLayout->setLayout(0, QFormLayout::FieldRole, horizontalLayout_4);
        groupBox = cmdDlgNamed(new QGroupBox(form), "groupBox");
        formLayoutTolerances = cmdDlgNamed(new QFormLayout(groupBox), "formLayoutTolerances");
        label_2 = cmdDlgNamed(new ZorLabel(groupBox), "label_2");
        formLayoutTolerances->setWidget(0, QFormLayout::LabelRole, label_2);
        spinBoxGapTolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBox), "spinBoxGapTolerance");
        spinBoxGapTolerance->setDecimals(4);
        spinBoxGapTolerance->setSingleStep(0.001);
        formLayoutTolerances->setWidget(0, QFormLayout::FieldRole, spinBoxGapTolerance);
        label_3 = cmdDlgNamed(new ZorLabel(groupBox), "label_3");
        formLayoutTolerances->setWidget(1, QFormLayout::LabelRole, label_3);
        spinBoxAngleTolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBox), "spinBoxAngleTolerance");
        formLayoutTolerances->setWidget(1, QFormLayout::FieldRole, spinBoxAngleTolerance);
        formLayout->setWidget(1, QFormLayout::SpanningRole, groupBox);

        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgBoundary", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Reference"));
        groupBox->setTitle(tr("Tolerances"));
        label_2->setText(tr("Gap"));
        label_3->setText(tr("Angle"));
    }
};

CmdDlgBoundary::CmdDlgBoundary(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                               QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgBoundaryForm)
{
    setUpContent(*m_form);

    CmdDlgBoundaryForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);

    find.selection(u"BoundarySelection", f.selectionBoxEdge, this);
    // Off is 3, not 0, and comes first: a click steps Off, G0, G1 and back
    // to Off. The icons are drawn as the files are, not recoloured.
    ZorSwitchButton* propagation = f.switchButtonPropagation;
    propagation->addSwitchAction(QIcon(QStringLiteral(":/icons/dialogs/propagation_off.svg")),
                                 tr("Propagation Off"), 3);
    propagation->addSwitchAction(QIcon(QStringLiteral(":/icons/dialogs/propagation_G0.svg")), tr("Propagation G0"),
                                 1);
    propagation->addSwitchAction(QIcon(QStringLiteral(":/icons/dialogs/propagation_G1.svg")), tr("Propagation G1"),
                                 2);
    bindSwitchButton(bind.proxy(u"Propagation", CmdDlgKind::Int, {propagation}), propagation);
    bind.spin(u"GapTolerance", f.spinBoxGapTolerance);
    bind.spin(u"AngleTolerance", f.spinBoxAngleTolerance);
    adjustSize();
}

CmdDlgBoundary::~CmdDlgBoundary() { delete m_form; }
