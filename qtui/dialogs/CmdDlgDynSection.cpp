#include "qtui/dialogs/CmdDlgDynSection.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgDynSection", CmdDlgDynSection);

using namespace ZorUiQt;

// The form, laid out once; every widget is a direct child of the form.
class CmdDlgDynSectionForm {
public:
    QFormLayout* formLayout;
    QHBoxLayout* horizontalLayout_5;
    ZorCheckButton* checkButtonSectionX;
    ZorCheckButton* checkButtonSectionY;
    ZorCheckButton* checkButtonSectionZ;
    ZorCheckButton* checkButtonShow;
    ZorComboBoxInt* comboBoxAddOnMode;
    ZorCheckButton* checkButtonInvert;
    ZorCheckButton* checkButtonClipping;
    ZorLabel* label;
    QHBoxLayout* horizontalLayout;
    ZorDoubleSpinBox* doubleSpinBoxScale;
    ZorPushButton* pushButtonAutoScale;
    ZorLabel* label_2;
    ZorSelectionBox* selectionBoxReference;
    ZorLabel* label_3;
    ZorComboBoxInt* comboBoxDisplayMode;
    ZorPushButton* pushButtonSaveDefinition;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgDynSection"));
        form->resize(265, 234);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");

        // Row 0 has no label: the direction buttons stand in the field column.
        horizontalLayout_5 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_5");
        checkButtonSectionX = cmdDlgNamed(new ZorCheckButton(form), "checkButtonSectionX");
        horizontalLayout_5->addWidget(checkButtonSectionX);
        checkButtonSectionY = cmdDlgNamed(new ZorCheckButton(form), "checkButtonSectionY");
        horizontalLayout_5->addWidget(checkButtonSectionY);
        checkButtonSectionZ = cmdDlgNamed(new ZorCheckButton(form), "checkButtonSectionZ");
        horizontalLayout_5->addWidget(checkButtonSectionZ);
        formLayout->setLayout(0, QFormLayout::FieldRole, horizontalLayout_5);

        checkButtonShow = cmdDlgNamed(new ZorCheckButton(form), "checkButtonShow");
        cmdDlgPolicy(checkButtonShow, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(1, QFormLayout::LabelRole, checkButtonShow);
        comboBoxAddOnMode = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxAddOnMode");
        formLayout->setWidget(1, QFormLayout::FieldRole, comboBoxAddOnMode);

        checkButtonInvert = cmdDlgNamed(new ZorCheckButton(form), "checkButtonInvert");
        cmdDlgPolicy(checkButtonInvert, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(2, QFormLayout::LabelRole, checkButtonInvert);
        checkButtonClipping = cmdDlgNamed(new ZorCheckButton(form), "checkButtonClipping");
        formLayout->setWidget(2, QFormLayout::FieldRole, checkButtonClipping);

        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(3, QFormLayout::LabelRole, label);
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout");
        doubleSpinBoxScale = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxScale");
        horizontalLayout->addWidget(doubleSpinBoxScale);
        pushButtonAutoScale = cmdDlgNamed(new ZorPushButton(form), "pushButtonAutoScale");
        horizontalLayout->addWidget(pushButtonAutoScale);
        formLayout->setLayout(3, QFormLayout::FieldRole, horizontalLayout);

        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        formLayout->setWidget(4, QFormLayout::LabelRole, label_2);
        selectionBoxReference = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxReference");
        formLayout->setWidget(4, QFormLayout::FieldRole, selectionBoxReference);

        label_3 = cmdDlgNamed(new ZorLabel(form), "label_3");
        formLayout->setWidget(5, QFormLayout::LabelRole, label_3);
        comboBoxDisplayMode = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxDisplayMode");
        formLayout->setWidget(5, QFormLayout::FieldRole, comboBoxDisplayMode);

        pushButtonSaveDefinition = cmdDlgNamed(new ZorPushButton(form), "pushButtonSaveDefinition");
        formLayout->setWidget(6, QFormLayout::SpanningRole, pushButtonSaveDefinition);

        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgDynSection", text); };
        form->setWindowTitle(tr("Form"));
        checkButtonSectionX->setText(tr("X"));
        checkButtonSectionY->setText(tr("Y"));
        checkButtonSectionZ->setText(tr("Z"));
        checkButtonShow->setText(tr("Show"));
        checkButtonInvert->setText(tr("Inverse"));
        checkButtonClipping->setText(tr("Clipping"));
        label->setText(tr("Scale"));
        pushButtonAutoScale->setText(tr("Auto"));
        label_2->setText(tr("Reference"));
        label_3->setText(tr("Display"));
        pushButtonSaveDefinition->setText(tr("Save"));
    }
};

CmdDlgDynSection::CmdDlgDynSection(const HevKrUiDlgDescription* description,
                                   HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgDynSectionForm)
{
    setUpContent(*m_form);

    CmdDlgDynSectionForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);

    bind.check(u"XType", f.checkButtonSectionX);
    bind.check(u"YType", f.checkButtonSectionY);
    bind.check(u"ZType", f.checkButtonSectionZ);
    bind.spin(u"ScalingFactor", f.doubleSpinBoxScale);
    bind.check(u"ShowAddOn", f.checkButtonShow);
    bind.check(u"Invert", f.checkButtonInvert);
    bind.check(u"Clipping", f.checkButtonClipping);
    // The push buttons hold no value: each click toggles the boolean, and
    // the controller acts on the change.
    bind.click(u"SuggestScale", f.pushButtonAutoScale);
    bind.click(u"SaveDefinition", f.pushButtonSaveDefinition);
    // The items exist before the binding publishes the value, so the
    // current value selects its item at once.
    bind.combo(u"AddOnMode", f.comboBoxAddOnMode, {{0, "Curvature"}, {1, "Radius"}, {2, "Distances"}});
    bind.combo(u"DisplayMode", f.comboBoxDisplayMode, {{0, "Overlay"}, {1, "Ghosted"}, {2, "Regular"}});
    find.selection(u"SelectScanReference", f.selectionBoxReference, this);
    adjustSize();
}

CmdDlgDynSection::~CmdDlgDynSection() { delete m_form; }
