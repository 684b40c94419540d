#include "qtui/dialogs/CmdDlgJoin.h"

#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/CmdDlgPickListForm.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgJoin", CmdDlgJoin);

using namespace ZorUiQt;

namespace {

const CmdDlgPickListDesign kJoinDesign = {
    "CmdDlgJoin", QT_TRANSLATE_NOOP("CmdDlgJoin", "Orvane Join"), QSize(128, 141),
    "labelSurfaces", QT_TRANSLATE_NOOP("CmdDlgJoin", "Surfaces"), "selectionBoxSurfaces", "checkButtonRemoveInput",
    QT_TRANSLATE_NOOP("CmdDlgJoin", "Remove Input")};

}  // namespace

CmdDlgJoin::CmdDlgJoin(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                       QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgPickListForm(kJoinDesign))
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    find.selection(u"Surfaces", m_form->selectionBox, this);
    bind.check(u"RemoveInput", m_form->checkButton);
    adjustSize();
}

CmdDlgJoin::~CmdDlgJoin() { delete m_form; }
