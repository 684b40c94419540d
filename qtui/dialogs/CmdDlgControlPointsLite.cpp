#include "qtui/dialogs/CmdDlgControlPointsLite.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgControlPointsPage.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgControlPointsLite.h"

// In the reduced mode the modelling command's dialog name gives this one.
ZOR_REGISTER_UI_DIALOG_LITE("CmdDlgControlPoints", CmdDlgControlPointsLite);

using namespace ZorUiQt;

// The form and the sets of its widgets that the control points dialogs
// bind alike.
class CmdDlgControlPointsLiteForm : public Ui::CmdDlgControlPointsLite {
public:
    CmdDlgControlPointsPage page;
    CmdDlgControlPointsOptions options;
};

CmdDlgControlPointsLite::CmdDlgControlPointsLite(const HevKrUiDlgDescription* description,
                                                 HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgControlPointsLiteForm)
{
    setUpContent(*m_form);

    CmdDlgControlPointsLiteForm& f = *m_form;
    f.page.takeControlPointsPage(f);
    f.options.takeControlPointsOptions(f);
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    // The pages by value: 2 for the first page, 1 for the second.
    f.tabWidget->setPageValue(f.tabControlPoints, 2);
    f.tabWidget->setPageValue(f.tabOptions, 1);
    bindCmdDlgPages(find, this, f.tabWidget, u"ModelingCmdTabPage");

    find.selection(u"SelectedDatums", f.selectionBoxSelectedDatums, this);
    find.selection(u"SymmetryPlane", f.selectionBoxSymmetryPlane, this);
    bind.click(u"SelectRegion", f.toolButtonSelectRegion);

    // The coordinate systems: one value, one button each.
    const std::pair<ZorToolButton*, int> coordinates[] = {
        {f.toolButtonModelCoord, 1},       {f.toolButtonModelX, 14},
        {f.toolButtonModelY, 15},          {f.toolButtonModelZ, 16},
        {f.toolButtonTangentialCoordinates, 4}, {f.toolButtonNormalCoordinates, 2},
        {f.toolButtonOffsetCoordinates, 3}, {f.toolButtonMeshCoordinates, 5},
        {f.toolButtonViewCoordinates, 0},  {f.toolButtonTangentLines, 9},
        {f.toolButtonTangentPlanes, 10},   {f.toolButtonMeshRotation, 8},
    };
    std::vector<QWidget*> coordinateButtons;
    for (const auto& c : coordinates) coordinateButtons.push_back(c.first);
    HevKrParUIValue* coordinateMode = find.value(u"MeshCoorModeDlg", K::Int, {});
    if (!coordinateMode)
        for (QWidget* button : coordinateButtons) button->setEnabled(false);
    auto* coordinateProxy = new ParUiValueQtProxy(coordinateMode, this);
    for (const auto& [button, value] : coordinates) {
        bindToolButtonValue(coordinateProxy, button);
        button->setRadioValue(value, true);
    }

    // Each law: its combo box and the button of its most used law, on one
    // proxy; the list order is not the value order.
    f.toolButtonMeshModeAlong->setToggleValues(1, 0);
    bindToolButtonValue(bind.combo(u"MeshModeAlongDlg", f.comboBoxMeshModeAlong,
                                   {{0, "Points"}, {1, "Constant"}, {2, "Linear"}, {4, "Concave"}, {3, "Convex"},
                                    {5, "Bell"}, {6, "Scaled"}}),
                        f.toolButtonMeshModeAlong);
    f.toolButtonMeshModeAcross->setToggleValues(2, 0);
    bindToolButtonValue(bind.combo(u"MeshModeAcross", f.comboBoxMeshModeAcross,
                                   {{0, "None"}, {1, "Constant"}, {2, "Linear"}, {4, "Concave"}, {3, "Convex"},
                                    {5, "Bell"}}),
                        f.toolButtonMeshModeAcross);

    f.page.bindControlPointsPage(bind);
    bindToolButtonValue(bind.proxy(u"SplitToggle", K::Int, {f.toolButtonSplitToggle}), f.toolButtonSplitToggle);
    f.toolButtonSplitToggle->setToggleValues(1, 0);

    f.options.bindControlPointsOptions(bind);
    // "Trim" is the split toggle's second value, on a proxy of its own: the
    // two buttons follow each other through the parameter.
    bindToolButtonValue(bind.proxy(u"SplitToggle", K::Int, {f.toolButtonSplitToggle2}), f.toolButtonSplitToggle2);
    f.toolButtonSplitToggle2->setToggleValues(2, 0);

    resize(sizeHint());
}

CmdDlgControlPointsLite::~CmdDlgControlPointsLite() { delete m_form; }
