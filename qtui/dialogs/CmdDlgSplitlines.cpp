#include "qtui/dialogs/CmdDlgSplitlines.h"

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
#include "ui_CmdDlgSplitlines.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgSplitlines", CmdDlgSplitlines);

using namespace ZorUiQt;

CmdDlgSplitlines::CmdDlgSplitlines(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                   QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgSplitlines)
{
    setUpContent(*m_form);

    Ui::CmdDlgSplitlines& f = *m_form;
    const CmdDlgAnalysisLineForm line = CmdDlgAnalysisLineForm::of(f);
    CmdDlgParameterLookup find(objectName(), description);
    line.bindInput(find, this);
    // The draft direction is given along an axis, the view or the current
    // plane, never a surface normal: a split line is where the normals meet
    // the one direction at the angle.
    find.direction(u"Direction", f.selectionBoxDirection, this, false);
    bindDoubleSpinBox(new ParUiValueQtProxy(find.value(u"Angle", CmdDlgKind::Double, {f.doubleSpinBoxAngle}), this),
                      f.doubleSpinBoxAngle);
    line.bindTail(find, this, f.doubleSpinBoxTolerance);
    line.keepLabelColumn(this);
    resize(sizeHint());
}

CmdDlgSplitlines::~CmdDlgSplitlines() { delete m_form; }
