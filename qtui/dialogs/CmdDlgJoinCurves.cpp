#include "qtui/dialogs/CmdDlgJoinCurves.h"

#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/CmdDlgPickListForm.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgJoinCurves", CmdDlgJoinCurves);

using namespace ZorUiQt;

namespace {

const CmdDlgPickListDesign kJoinCurvesDesign = {
    "CmdDlgJoinCurves", QT_TRANSLATE_NOOP("CmdDlgJoinCurves", "Orvane Join Curves"), QSize(128, 141),
    "labelCurves", QT_TRANSLATE_NOOP("CmdDlgJoinCurves", "Curves"), "selectionBoxCurves", "checkButtonRemoveInput",
    QT_TRANSLATE_NOOP("CmdDlgJoinCurves", "Remove Input")};

}  // namespace

CmdDlgJoinCurves::CmdDlgJoinCurves(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                   QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgPickListForm(kJoinCurvesDesign))
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    find.selection(u"Curves", m_form->selectionBox, this);
    bind.check(u"RemoveInput", m_form->checkButton);
    resize(sizeHint());
}

CmdDlgJoinCurves::~CmdDlgJoinCurves() { delete m_form; }
