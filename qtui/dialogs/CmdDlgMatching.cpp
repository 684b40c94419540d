#include "qtui/dialogs/CmdDlgMatching.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgMatching.h"

// Only the full mode has a matching dialog; the reduced factory hands this
// name on to the full registry.
ZOR_REGISTER_UI_DIALOG("CmdDlgMatching", CmdDlgMatching);

using namespace ZorUiQt;

namespace {

// The form under the names the shared matching options take: this form
// names the angle's check button "checkButtonMatchAngle".
struct MatchingNames : Ui::CmdDlgMatching {
    ZorCheckButton* checkButtonMatchPlaneMatching;
};

}  // namespace

CmdDlgMatching::CmdDlgMatching(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                               QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgMatching)
{
    setUpContent(*m_form);

    Ui::CmdDlgMatching& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    CmdDlgMatchingOptions options;
    options.takeMatchingOptions(MatchingNames{f, f.checkButtonMatchAngle});
    options.bindMatchingOptions(bind);
    bind.toggle(u"MatchRepeatSelection", f.toolButtonMatchRepeat);
    bind.toggle(u"MatchControlPoints", f.toolButtonMatchControlPoints);
    // An integer shown by a checkable button: checked at 1, 0 when unchecked.
    // Made checkable after the binding with the values it has anyway, so the
    // button takes on the value the binding pushed.
    bindToolButtonValue(bind.proxy(u"MatchInsideExtrapol", K::Int, {f.toolButtonMatchInsideExtrapol}),
                        f.toolButtonMatchInsideExtrapol);
    f.toolButtonMatchInsideExtrapol->setToggleValues(1, 0);
    for (const char16_t* name : {u"MatchResultDeviation", u"MatchResultNormalDeviation",
                                 u"MatchResultCurvatureDeviation", u"MatchResultG3Deviation"}) {
        ZorLabel* label = f.resultFrameMatch->addResult(name);
        bindValueLabel(find.value(name, K::Double, {label}), this, label);
    }
    adjustSize();
}

CmdDlgMatching::~CmdDlgMatching() { delete m_form; }
