#include "qtui/dialogs/CmdDlgReflections.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgAnalysisLineForm.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgReflections", CmdDlgReflections);

using namespace ZorUiQt;

class CmdDlgReflectionsForm : public CmdDlgAnalysisLineForm {
public:
    ZorLabel* label_7 = nullptr;
    ZorComboBoxInt* comboBoxLightPlane = nullptr;
    ZorLabel* label_9 = nullptr;
    ZorSpinBox* spinBoxNumber = nullptr;
    ZorLabel* label_2 = nullptr;
    ZorDoubleSpinBox* doubleSpinBoxDistance = nullptr;
    ZorLabel* label_10 = nullptr;
    ZorDoubleSpinBox* doubleSpinBoxTolerance = nullptr;
    // "Eye Position"
    QGroupBox* groupBoxEye = nullptr;
    QFormLayout* formLayout_2 = nullptr;
    ZorLabel* label = nullptr;
    ZorDoubleSpinBox* doubleSpinBoxEyeX = nullptr;
    ZorLabel* label_4 = nullptr;
    ZorDoubleSpinBox* doubleSpinBoxEyeY = nullptr;
    ZorLabel* label_18 = nullptr;
    ZorDoubleSpinBox* doubleSpinBoxEyeZ = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgReflections"));
        setupInputGroup(form, 192, 438);
        comboBoxLightPlane = cmdDlgNamed(new ZorComboBoxInt(groupBoxInput), "comboBoxLightPlane");
        label_7 = addInputRow("label_7", comboBoxLightPlane);
        spinBoxNumber = cmdDlgNamed(new ZorSpinBox(groupBoxInput), "spinBoxNumber");
        label_9 = addInputRow("label_9", spinBoxNumber);
        doubleSpinBoxDistance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxInput), "doubleSpinBoxDistance");
        label_2 = addInputRow("label_2", doubleSpinBoxDistance);
        doubleSpinBoxTolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxInput), "doubleSpinBoxTolerance");
        label_10 = addInputRow("label_10", doubleSpinBoxTolerance);
        addColourRow();

        groupBoxEye = cmdDlgNamed(new QGroupBox(form), "groupBoxEye");
        cmdDlgPolicy(groupBoxEye, QSizePolicy::Preferred, QSizePolicy::Maximum);
        formLayout_2 = cmdDlgNamed(new QFormLayout(groupBoxEye), "formLayout_2");
        const auto eyeRow = [this](int row, ZorLabel*& rowLabel, const char* labelName, ZorDoubleSpinBox*& field,
                                   const char* fieldName) {
            rowLabel = cmdDlgNamed(new ZorLabel(groupBoxEye), labelName);
            formLayout_2->setWidget(row, QFormLayout::LabelRole, rowLabel);
            field = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxEye), fieldName);
            formLayout_2->setWidget(row, QFormLayout::FieldRole, field);
        };
        eyeRow(0, label, "label", doubleSpinBoxEyeX, "doubleSpinBoxEyeX");
        eyeRow(1, label_4, "label_4", doubleSpinBoxEyeY, "doubleSpinBoxEyeY");
        eyeRow(2, label_18, "label_18", doubleSpinBoxEyeZ, "doubleSpinBoxEyeZ");
        verticalLayout->addWidget(groupBoxEye);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgReflections", text); };
        retranslateInputGroup(form, "CmdDlgReflections", QT_TRANSLATE_NOOP("CmdDlgReflections", "Create Curve(s)"));
        label_7->setText(tr("Light Plane"));
        label_9->setText(tr("Number"));
        label_2->setText(tr("Distance"));
        label_10->setText(tr("Tolerance"));
        groupBoxEye->setTitle(tr("Eye Position"));
        label->setText(tr("X"));
        label_4->setText(tr("Y"));
        label_18->setText(tr("Z"));
    }
};

CmdDlgReflections::CmdDlgReflections(const HevKrUiDlgDescription* description,
                                     HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgReflectionsForm)
{
    setUpContent(*m_form);

    CmdDlgReflectionsForm& f = *m_form;
    addCmdDlgComboItems(*metaObject(), f.comboBoxLightPlane, {{0, "Front"}, {1, "Side"}, {2, "Top"}, {3, "Plane"}});

    CmdDlgParameterLookup find(objectName(), description);
    const auto spin = [this, &find](const char16_t* name, ZorDoubleSpinBox* box) {
        bindDoubleSpinBox(new ParUiValueQtProxy(find.value(name, CmdDlgKind::Double, {box}), this), box);
    };
    f.bindInput(find, this);
    bindComboBoxInt(find.value(u"PlaneType", CmdDlgKind::Int, {f.comboBoxLightPlane}), this, f.comboBoxLightPlane);
    spin(u"EyeX", f.doubleSpinBoxEyeX);
    spin(u"EyeY", f.doubleSpinBoxEyeY);
    spin(u"EyeZ", f.doubleSpinBoxEyeZ);
    bindSpinBox(new ParUiValueQtProxy(find.value(u"Number", CmdDlgKind::Int, {f.spinBoxNumber}), this),
                f.spinBoxNumber);
    spin(u"Distance", f.doubleSpinBoxDistance);
    f.bindTail(find, this, f.doubleSpinBoxTolerance);
    f.keepLabelColumn(this);
    resize(sizeHint());
}

CmdDlgReflections::~CmdDlgReflections() { delete m_form; }
