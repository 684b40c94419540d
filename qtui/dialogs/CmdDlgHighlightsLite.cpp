/*
 * Builds the reduced highlights dialog in its constructor and then leaves the work to the
 * bindings. The form is set up first, the stripes helper binds its widgets through a parameter
 * lookup, and the size follows last.
 */
#include "qtui/dialogs/CmdDlgHighlightsLite.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgStripesGroups.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgHighlightsLite.h"

// The reduced mode replaces the full highlights dialog under its name.
ZOR_REGISTER_UI_DIALOG_LITE("CmdDlgHighlights", CmdDlgHighlightsLite);

using namespace ZorUiQt;

CmdDlgHighlightsLite::CmdDlgHighlightsLite(const HevKrUiDlgDescription* description,
                                           HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgHighlightsLite)
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    // The binder is a temporary and gone after this statement, and the lookup goes with the
    // constructor, so nothing that has to last may refer to either.
    CmdDlgStripesGroups::of(*m_form).bind(CmdDlgBinder(find, this));
    resize(sizeHint());
}

CmdDlgHighlightsLite::~CmdDlgHighlightsLite() { delete m_form; }
