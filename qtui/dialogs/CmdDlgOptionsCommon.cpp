#include "qtui/dialogs/CmdDlgOptionsCommon.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace ZorUiQt {

void CmdDlgOptionsGroups::setupUserInterface(QWidget* parent, QVBoxLayout* layout, int firstRow)
{
    groupBox_2 = cmdDlgNamed(new QGroupBox(parent), "groupBox_2");
    formLayoutUI = cmdDlgNamed(new QFormLayout(groupBox_2), "formLayoutUI");
    checkButtonMethodsMultibleSelection =
        cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonMethodsMultibleSelection");
    formLayoutUI->setWidget(firstRow, QFormLayout::SpanningRole, checkButtonMethodsMultibleSelection);
    checkButtonAllApply = cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonAllApply");
    formLayoutUI->setWidget(firstRow + 1, QFormLayout::SpanningRole, checkButtonAllApply);
    checkButtonFading = cmdDlgNamed(new ZorCheckButton(groupBox_2), "checkButtonFading");
    formLayoutUI->setWidget(3, QFormLayout::LabelRole, checkButtonFading);
    spinBoxFading = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_2), "spinBoxFading");
    formLayoutUI->setWidget(3, QFormLayout::FieldRole, spinBoxFading);
    label_6 = cmdDlgNamed(new ZorLabel(groupBox_2), "label_6");
    formLayoutUI->setWidget(4, QFormLayout::LabelRole, label_6);
    doubleSpinBoxGumballSize = cmdDlgNamed(new ZorDoubleSpinBox(groupBox_2), "doubleSpinBoxGumballSize");
    formLayoutUI->setWidget(4, QFormLayout::FieldRole, doubleSpinBoxGumballSize);
    layout->addWidget(groupBox_2);
}

void CmdDlgOptionsGroups::setupTolerances(QWidget* parent, QVBoxLayout* layout)
{
    groupBox = cmdDlgNamed(new QGroupBox(parent), "groupBox");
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
    layout->addWidget(groupBox);
}

void CmdDlgOptionsGroups::setupData(QWidget* parent, QVBoxLayout* layout, const char* layoutName)
{
    groupBox_4 = cmdDlgNamed(new QGroupBox(parent), "groupBox_4");
    verticalLayoutData = cmdDlgNamed(new QVBoxLayout(groupBox_4), layoutName);
    checkButtonMethodsDisassemble = cmdDlgNamed(new ZorCheckButton(groupBox_4), "checkButtonMethodsDisassemble");
    verticalLayoutData->addWidget(checkButtonMethodsDisassemble);
    checkButtonMethodsForceBezier = cmdDlgNamed(new ZorCheckButton(groupBox_4), "checkButtonMethodsForceBezier");
    verticalLayoutData->addWidget(checkButtonMethodsForceBezier);
    layout->addWidget(groupBox_4);
}

void CmdDlgOptionsGroups::retranslateGroups(const char* context)
{
    const auto tr = [context](const char* text) { return QCoreApplication::translate(context, text); };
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
    checkButtonMethodsDisassemble->setText(tr("Disassemble Freeforms"));
    checkButtonMethodsForceBezier->setText(tr("Force Bezier"));
}

void CmdDlgOptionsGroups::bindTolerances(const CmdDlgBinder& bind)
{
    bind.spin(u"ToleranceG0", spinBoxTolG0);
    bind.spin(u"ToleranceG1", spinBoxTolG1);
    bind.spin(u"ToleranceG2", spinBoxTolG2);
    bind.spin(u"ToleranceG3", spinBoxTolG3);
    bind.spin(u"MinimumWidth", spinBoxTolWidth);
}

void CmdDlgOptionsGroups::bindSwitches(const CmdDlgBinder& bind)
{
    bind.check(u"BezierMode", checkButtonMethodsForceBezier);
    bind.check(u"Disassemble", checkButtonMethodsDisassemble);
    bind.check(u"MultipleSelection", checkButtonMethodsMultibleSelection);
    bind.check(u"AllApply", checkButtonAllApply);
    bind.check(u"Fading", checkButtonFading);
    bind.spin(u"FadingMinimum", spinBoxFading);
    bind.spin(u"GumballSize", doubleSpinBoxGumballSize);
}

}  // namespace ZorUiQt
