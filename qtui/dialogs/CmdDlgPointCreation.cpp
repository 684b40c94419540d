#include "qtui/dialogs/CmdDlgPointCreation.h"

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

ZOR_REGISTER_UI_DIALOG("CmdDlgPointCreation", CmdDlgPointCreation);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents. The type row is
// made after the coordinates and the distance value after both check
// buttons, so keyboard focus runs in that order, not in the rows' order.
class CmdDlgPointCreationForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorSelectionBox* selectionBoxInput;
    ZorLabel* label_3;
    ZorDoubleSpinBox* doubleSpinBoxX;
    ZorLabel* label_4;
    ZorDoubleSpinBox* doubleSpinBoxY;
    ZorLabel* label_5;
    ZorDoubleSpinBox* doubleSpinBoxZ;
    ZorLabel* label_2;
    ZorComboBoxInt* comboBoxType;
    ZorCheckButton* checkButtonDistance;
    ZorCheckButton* checkButtonVMax;
    QHBoxLayout* horizontalLayout_11;
    ZorDoubleSpinBox* doubleSpinBoxDistanceValue;
    ZorComboBoxInt* comboBoxDistanceUnit;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgPointCreation"));
        form->resize(220, 194);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        selectionBoxInput = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxInput");
        selectionBoxInput->setMinVisibleItems(1);
        selectionBoxInput->setOptVisibleItems(1);
        formLayout->setWidget(0, QFormLayout::FieldRole, selectionBoxInput);
        label_3 = cmdDlgNamed(new ZorLabel(form), "label_3");
        formLayout->setWidget(2, QFormLayout::LabelRole, label_3);
        doubleSpinBoxX = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxX");
        formLayout->setWidget(2, QFormLayout::FieldRole, doubleSpinBoxX);
        label_4 = cmdDlgNamed(new ZorLabel(form), "label_4");
        formLayout->setWidget(3, QFormLayout::LabelRole, label_4);
        doubleSpinBoxY = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxY");
        formLayout->setWidget(3, QFormLayout::FieldRole, doubleSpinBoxY);
        label_5 = cmdDlgNamed(new ZorLabel(form), "label_5");
        formLayout->setWidget(4, QFormLayout::LabelRole, label_5);
        doubleSpinBoxZ = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxZ");
        formLayout->setWidget(4, QFormLayout::FieldRole, doubleSpinBoxZ);
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_2);
        comboBoxType = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxType");
        formLayout->setWidget(1, QFormLayout::FieldRole, comboBoxType);
        checkButtonDistance = cmdDlgNamed(new ZorCheckButton(form), "checkButtonDistance");
        cmdDlgPolicy(checkButtonDistance, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
        formLayout->setWidget(5, QFormLayout::LabelRole, checkButtonDistance);
        checkButtonVMax = cmdDlgNamed(new ZorCheckButton(form), "checkButtonVMax");
        cmdDlgPolicy(checkButtonVMax, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
        formLayout->setWidget(6, QFormLayout::LabelRole, checkButtonVMax);
        horizontalLayout_11 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_11");
        doubleSpinBoxDistanceValue = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxDistanceValue");
        horizontalLayout_11->addWidget(doubleSpinBoxDistanceValue);
        comboBoxDistanceUnit = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxDistanceUnit");
        cmdDlgPolicy(comboBoxDistanceUnit, QSizePolicy::Fixed, QSizePolicy::Fixed);
        horizontalLayout_11->addWidget(comboBoxDistanceUnit);
        formLayout->setLayout(5, QFormLayout::FieldRole, horizontalLayout_11);

        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgPointCreation", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Input"));
        label_3->setText(tr("X"));
        label_4->setText(tr("Y"));
        label_5->setText(tr("Z"));
        label_2->setText(tr("Type"));
        checkButtonDistance->setText(tr("Distance"));
        checkButtonVMax->setText(tr("VMax"));
        comboBoxDistanceUnit->setToolTip(QString());
    }
};

CmdDlgPointCreation::CmdDlgPointCreation(const HevKrUiDlgDescription* description,
                                         HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgPointCreationForm)
{
    setUpContent(*m_form);

    CmdDlgPointCreationForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);

    find.selection(u"Input", f.selectionBoxInput, this);
    bind.combo(u"Type", f.comboBoxType,
               {{0, "Coordinates"}, {1, "Nearest"}, {2, "Origin"}, {3, "Midpoint"}, {4, "Endpoint"}});
    bind.spin(u"CoordinateX", f.doubleSpinBoxX);
    bind.spin(u"CoordinateY", f.doubleSpinBoxY);
    bind.spin(u"CoordinateZ", f.doubleSpinBoxZ);
    bind.check(u"Distance", f.checkButtonDistance);
    bind.spin(u"DistanceValue", f.doubleSpinBoxDistanceValue);
    bind.combo(u"DistanceUnit", f.comboBoxDistanceUnit, {{0, "mm"}, {1, "%"}});
    bind.check(u"VMax", f.checkButtonVMax);
    adjustSize();
}

CmdDlgPointCreation::~CmdDlgPointCreation() { delete m_form; }
