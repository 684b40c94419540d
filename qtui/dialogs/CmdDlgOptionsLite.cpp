#include "qtui/dialogs/CmdDlgOptionsLite.h"

#include <QFormLayout>
#include <QWidget>

#include "platform/columnresizer/columnresizer.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgOptionsCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "ui_CmdDlgOptionsLite.h"

// The reduced mode replaces the full options dialog under its name.
ZOR_REGISTER_UI_DIALOG_LITE("ZorOptions", CmdDlgOptionsLite);

using namespace ZorUiQt;

CmdDlgOptionsLite::CmdDlgOptionsLite(const HevKrUiDlgDescription* description,
                                     HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgOptionsLite)
{
    setUpContent(*m_form);

    Ui::CmdDlgOptionsLite& f = *m_form;
    CmdDlgOptionsGroups groups = CmdDlgOptionsGroups::of(f);
    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    groups.bindTolerances(bind);
    groups.bindSwitches(bind);
    // "Reset" is bound to nothing: a click changes no option (the dialog
    // frame's Restore Defaults resets them).

    // The label columns of the two groups keep one width.
    auto* resizer = new ColumnResizer(this);
    resizer->addWidgetsFromFormLayout(f.formLayoutTolerances, QFormLayout::LabelRole);
    resizer->addWidgetsFromFormLayout(f.formLayoutUI, QFormLayout::LabelRole);
    resize(sizeHint());
}

CmdDlgOptionsLite::~CmdDlgOptionsLite() { delete m_form; }
