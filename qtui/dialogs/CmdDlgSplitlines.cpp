#include "qtui/dialogs/CmdDlgSplitlines.h"

#include <QCoreApplication>
#include <QGroupBox>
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

ZOR_REGISTER_UI_DIALOG("CmdDlgSplitlines", CmdDlgSplitlines);

using namespace ZorUiQt;

class CmdDlgSplitlinesForm : public CmdDlgAnalysisLineForm {
public:
    ZorLabel* label_7 = nullptr;
    ZorSelectionBox* selectionBoxDirection = nullptr;
    ZorLabel* label_9 = nullptr;
    ZorDoubleSpinBox* doubleSpinBoxAngle = nullptr;
    ZorLabel* label_10 = nullptr;
    ZorDoubleSpinBox* doubleSpinBoxTolerance = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgSplitlines"));
        setupInputGroup(form, 195, 264);
        selectionBoxDirection = cmdDlgNamed(new ZorSelectionBox(groupBoxInput), "selectionBoxDirection");
        label_7 = addInputRow("label_7", selectionBoxDirection);
        doubleSpinBoxAngle = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxInput), "doubleSpinBoxAngle");
        label_9 = addInputRow("label_9", doubleSpinBoxAngle);
        doubleSpinBoxTolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxInput), "doubleSpinBoxTolerance");
        label_10 = addInputRow("label_10", doubleSpinBoxTolerance);
        addColourRow();
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgSplitlines", text); };
        retranslateInputGroup(form, "CmdDlgSplitlines", QT_TRANSLATE_NOOP("CmdDlgSplitlines", "Create Curve(s)"));
        label_7->setText(tr("Direction"));
        label_9->setText(tr("Angle"));
        label_10->setText(tr("Tolerance"));
    }
};

CmdDlgSplitlines::CmdDlgSplitlines(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                   QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgSplitlinesForm)
{
    setUpContent(*m_form);

    CmdDlgSplitlinesForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    f.bindInput(find, this);
    // The draft direction is given along an axis, the view or the current
    // plane, never a surface normal: a split line is where the normals meet
    // the one direction at the angle.
    find.direction(u"Direction", f.selectionBoxDirection, this, false);
    bindDoubleSpinBox(new ParUiValueQtProxy(find.value(u"Angle", CmdDlgKind::Double, {f.doubleSpinBoxAngle}), this),
                      f.doubleSpinBoxAngle);
    f.bindTail(find, this, f.doubleSpinBoxTolerance);
    f.keepLabelColumn(this);
    resize(sizeHint());
}

CmdDlgSplitlines::~CmdDlgSplitlines() { delete m_form; }
