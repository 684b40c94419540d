#include "qtui/dialogs/CmdDlgDisassemble.h"

#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/CmdDlgPickListForm.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgDisassemble", CmdDlgDisassemble);

using namespace ZorUiQt;

namespace {

const CmdDlgPickListDesign kDisassembleDesign = {
    "CmdDlgDisassemble", QT_TRANSLATE_NOOP("CmdDlgDisassemble", "Form"), QSize(272, 141),
    "labelInput", QT_TRANSLATE_NOOP("CmdDlgDisassemble", "Objects"), "selectionBoxJoin", "checkButtonKeepInput",
    QT_TRANSLATE_NOOP("CmdDlgDisassemble", "Keep Input")};

}  // namespace

CmdDlgDisassemble::CmdDlgDisassemble(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                     QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgPickListForm(kDisassembleDesign))
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    find.selection(u"Input", m_form->selectionBox, this);
    bind.check(u"KeepInput", m_form->checkButton);
    adjustSize();
}

CmdDlgDisassemble::~CmdDlgDisassemble() { delete m_form; }
