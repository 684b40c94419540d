#include "qtui/dialogs/CmdDlgAnalysisLineForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/columnresizer/columnresizer.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace ZorUiQt {

void CmdDlgAnalysisLineForm::setupInputGroup(QWidget* form, int width, int height)
{
    form->resize(width, height);
    verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
    groupBoxInput = cmdDlgNamed(new QGroupBox(form), "groupBoxInput");
    formLayout = cmdDlgNamed(new QFormLayout(groupBoxInput), "formLayout");
    selectionBoxInput = cmdDlgNamed(new ZorSelectionBox(groupBoxInput), "selectionBoxInput");
    selectionBoxInput->setMinVisibleItems(3);
    formLayout->setWidget(0, QFormLayout::SpanningRole, selectionBoxInput);
    verticalLayout->addWidget(groupBoxInput);
}

ZorLabel* CmdDlgAnalysisLineForm::addInputRow(const char* labelName, QWidget* field)
{
    auto* label = cmdDlgNamed(new ZorLabel(groupBoxInput), labelName);
    const int row = formLayout->rowCount();
    formLayout->setWidget(row, QFormLayout::LabelRole, label);
    formLayout->setWidget(row, QFormLayout::FieldRole, field);
    return label;
}

void CmdDlgAnalysisLineForm::addColourRow()
{
    const int row = formLayout->rowCount();
    checkButtonColorIndividual = cmdDlgNamed(new QCheckBox(groupBoxInput), "checkButtonColorIndividual");
    formLayout->setWidget(row, QFormLayout::LabelRole, checkButtonColorIndividual);
    horizontalLayoutColor = cmdDlgNamed(new QHBoxLayout(), "horizontalLayoutColor");
    colorButton = cmdDlgNamed(new ZorColorChooserButton(groupBoxInput), "colorButton");
    horizontalLayoutColor->addWidget(colorButton);
    toolButtonCreateCurves = cmdDlgNamed(new QToolButton(groupBoxInput), "toolButtonCreateCurves");
    toolButtonCreateCurves->setIcon(cmdDlgFormIcon(":/icons/commands/CurveCreation.svg"));
    horizontalLayoutColor->addWidget(toolButtonCreateCurves);
    formLayout->setLayout(row, QFormLayout::FieldRole, horizontalLayoutColor);
}

void CmdDlgAnalysisLineForm::retranslateInputGroup(QWidget* form, const char* context, const char* createToolTip)
{
    const auto tr = [context](const char* text) { return QCoreApplication::translate(context, text); };
    form->setWindowTitle(tr("Form"));
    groupBoxInput->setTitle(tr("Input"));
    checkButtonColorIndividual->setText(tr("Color"));
    toolButtonCreateCurves->setToolTip(tr(createToolTip));
    toolButtonCreateCurves->setText(tr("..."));
}

void CmdDlgAnalysisLineForm::bindInput(CmdDlgParameterLookup& find, QWidget* dialog) const
{
    find.selection(u"Input", selectionBoxInput, dialog);
}

void CmdDlgAnalysisLineForm::bindTail(CmdDlgParameterLookup& find, QWidget* dialog, ZorDoubleSpinBox* tolerance) const
{
    bindDoubleSpinBox(new ParUiValueQtProxy(find.value(u"Tolerance", CmdDlgKind::Double, {tolerance}), dialog),
                      tolerance);
    bindPlainCheckBox(find.value(u"IndColor", CmdDlgKind::Bool, {checkButtonColorIndividual}), dialog,
                      checkButtonColorIndividual);
    bindColorChooser(find.value(u"DisplayColor", CmdDlgKind::IntVector, {colorButton}), dialog, colorButton);
    // A command: each click inverts the value, the button never stays down.
    bindClickToToggle(find.value(u"CreateCurves", CmdDlgKind::Bool, {toolButtonCreateCurves}), dialog,
                      toolButtonCreateCurves);
}

void CmdDlgAnalysisLineForm::keepLabelColumn(QWidget* dialog) const
{
    auto* resizer = new ColumnResizer(dialog);
    resizer->addWidgetsFromFormLayout(formLayout, QFormLayout::LabelRole);
}

}  // namespace ZorUiQt
