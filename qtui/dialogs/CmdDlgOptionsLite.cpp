#include "qtui/dialogs/CmdDlgOptionsLite.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/columnresizer/columnresizer.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

// The reduced mode replaces the full options dialog under its name.
ZOR_REGISTER_UI_DIALOG_LITE("ZorOptions", CmdDlgOptionsLite);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgOptionsLiteForm {
public:
    QVBoxLayout* verticalLayout;
    QGroupBox* groupBox_2;
    QFormLayout* formLayoutUI;
    ZorCheckButton* checkButtonMethodsMultibleSelection;
    ZorCheckButton* checkButtonAllApply;
    ZorCheckButton* checkButtonFading;
    ZorDoubleSpinBox* spinBoxFading;
    ZorLabel* label_6;
    ZorDoubleSpinBox* doubleSpinBoxGumballSize;
    QGroupBox* groupBox;
    QFormLayout* formLayoutTolerances;
    ZorLabel* label;
    ZorDoubleSpinBox* spinBoxTolG0;
    ZorLabel* label_2;
    ZorDoubleSpinBox* spinBoxTolG1;
    ZorLabel* label_3;
    ZorDoubleSpinBox* spinBoxTolG2;
    ZorLabel* label_5;
    ZorDoubleSpinBox* spinBoxTolG3;
    ZorLabel* label_4;
    ZorDoubleSpinBox* spinBoxTolWidth;
    QGroupBox* groupBox_4;
    QVBoxLayout* verticalLayout_2;
    ZorCheckButton* checkButtonMethodsDisassemble;
    ZorCheckButton* checkButtonMethodsForceBezier;
    ZorPushButton* pushButtonOptionReset;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgOptionsLite"));
        form->resize(171, 432);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");

        groupBox_2 = cmdDlgNamed(new QGroupBox(form), "groupBox_2");
        formLayoutUI = cmdDlgNamed(new QFormLayout(groupBox_2), "formLayoutUI");
        checkButtonMethodsMultibleSelection =
            cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonMethodsMultibleSelection");
        formLayoutUI->setWidget(0, QFormLayout::SpanningRole, checkButtonMethodsMultibleSelection);
        checkButtonAllApply = cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonAllApply");
        formLayoutUI->setWidget(1, QFormLayout::SpanningRole, checkButtonAllApply);
        // Row 2 stays empty.
        checkButtonFading = cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonFading");
        cmdDlgPolicy(checkButtonFading, QSizePolicy::Minimum, QSizePolicy::Minimum);
        formLayoutUI->setWidget(3, QFormLayout::LabelRole, checkButtonFading);
        spinBoxFading = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_2), "spinBoxFading");
        formLayoutUI->setWidget(3, QFormLayout::FieldRole, spinBoxFading);
        label_6 = cmdDlgNamed(new ZorLabel(groupBox_2), "label_6");
        formLayoutUI->setWidget(4, QFormLayout::LabelRole, label_6);
        doubleSpinBoxGumballSize = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_2), "doubleSpinBoxGumballSize");
        formLayoutUI->setWidget(4, QFormLayout::FieldRole, doubleSpinBoxGumballSize);
        verticalLayout->addWidget(groupBox_2);

        groupBox = cmdDlgNamed(new QGroupBox(form), "groupBox");
        formLayoutTolerances = cmdDlgNamed(new QFormLayout(groupBox), "formLayoutTolerances");
        const auto row = [this](int index, ZorLabel*& caption, const char* captionName, ZorDoubleSpinBox*& spin,
                                const char* spinName) {
            caption = cmdDlgNamed(new ZorLabel(groupBox), captionName);
            formLayoutTolerances->setWidget(index, QFormLayout::LabelRole, caption);
            spin = cmdDlgNamed(new ZorDoubleSpinBox(groupBox), spinName);
            formLayoutTolerances->setWidget(index, QFormLayout::FieldRole, spin);
        };
        row(0, label, "label", spinBoxTolG0, "spinBoxTolG0");
        spinBoxTolG0->setSingleStep(0.001);
        row(1, label_2, "label_2", spinBoxTolG1, "spinBoxTolG1");
        row(2, label_3, "label_3", spinBoxTolG2, "spinBoxTolG2");
        row(3, label_5, "label_5", spinBoxTolG3, "spinBoxTolG3");
        row(4, label_4, "label_4", spinBoxTolWidth, "spinBoxTolWidth");
        verticalLayout->addWidget(groupBox);

        groupBox_4 = cmdDlgNamed(new QGroupBox(form), "groupBox_4");
        verticalLayout_2 = cmdDlgNamed(new QVBoxLayout(groupBox_4), "verticalLayout_2");
        checkButtonMethodsDisassemble = cmdDlgNamed(new ZorCheckButton(groupBox_4), "checkButtonMethodsDisassemble");
        verticalLayout_2->addWidget(checkButtonMethodsDisassemble);
        checkButtonMethodsForceBezier = cmdDlgNamed(new ZorCheckButton(groupBox_4), "checkButtonMethodsForceBezier");
        verticalLayout_2->addWidget(checkButtonMethodsForceBezier);
        verticalLayout->addWidget(groupBox_4);

        pushButtonOptionReset = cmdDlgNamed(new ZorPushButton(form), "pushButtonOptionReset");
        verticalLayout->addWidget(pushButtonOptionReset);
        verticalLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgOptionsLite", text); };
        form->setWindowTitle(tr("Orvane Options"));
        groupBox_2->setTitle(tr("User Interface"));
        checkButtonMethodsMultibleSelection->setText(tr("Multiple Selection"));
        checkButtonAllApply->setText(tr("All Apply"));
        checkButtonFading->setText(tr("Fading"));
        label_6->setText(tr("Gumball Size"));
        groupBox->setTitle(tr("Tolerances"));
        label->setText(tr("Point"));
        label_2->setText(tr("Normal"));
        label_3->setText(tr("Curvature"));
        label_5->setText(tr("G3"));
        label_4->setText(tr("Width"));
        groupBox_4->setTitle(tr("Data Storage"));
        checkButtonMethodsDisassemble->setText(tr("Disassemble Freeforms"));
        checkButtonMethodsForceBezier->setText(tr("Force Bezier"));
        pushButtonOptionReset->setText(tr("Reset"));
    }
};

CmdDlgOptionsLite::CmdDlgOptionsLite(const HevKrUiDlgDescription* description,
                                     HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgOptionsLiteForm)
{
    setUpContent(*m_form);

    CmdDlgOptionsLiteForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    bind.spin(u"ToleranceG0", f.spinBoxTolG0);
    bind.spin(u"ToleranceG1", f.spinBoxTolG1);
    bind.spin(u"ToleranceG2", f.spinBoxTolG2);
    bind.spin(u"ToleranceG3", f.spinBoxTolG3);
    bind.spin(u"MinimumWidth", f.spinBoxTolWidth);
    bind.check(u"BezierMode", f.checkButtonMethodsForceBezier);
    bind.check(u"Disassemble", f.checkButtonMethodsDisassemble);
    bind.check(u"MultipleSelection", f.checkButtonMethodsMultibleSelection);
    bind.check(u"AllApply", f.checkButtonAllApply);
    bind.check(u"Fading", f.checkButtonFading);
    bind.spin(u"FadingMinimum", f.spinBoxFading);
    bind.spin(u"GumballSize", f.doubleSpinBoxGumballSize);
    // "Reset" is bound to nothing: a click changes no option (the dialog
    // frame's Restore Defaults resets them).

    // The label columns of the two groups keep one width.
    auto* resizer = new ColumnResizer(this);
    resizer->addWidgetsFromFormLayout(f.formLayoutTolerances, QFormLayout::LabelRole);
    resizer->addWidgetsFromFormLayout(f.formLayoutUI, QFormLayout::LabelRole);
    resize(sizeHint());
}

CmdDlgOptionsLite::~CmdDlgOptionsLite() { delete m_form; }
