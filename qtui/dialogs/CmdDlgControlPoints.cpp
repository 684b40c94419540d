#include "qtui/dialogs/CmdDlgControlPoints.h"

#include <QIcon>
#include <QMap>
#include <QWidget>

#include "qtui/dialogs/CmdDlgControlPointsPage.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiTableModel.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgControlPoints.h"

// ---- registration of the control points dialog (full registry)
ZOR_REGISTER_UI_DIALOG("CmdDlgControlPoints", CmdDlgControlPoints);
// ---- end of the control points dialog's registration

using namespace ZorUiQt;

// The form and the sets of its widgets that the control points dialogs
// bind alike.
class CmdDlgControlPointsForm : public Ui::CmdDlgControlPoints {
public:
    CmdDlgControlPointsPage page;
    CmdDlgMatchingOptions matching;
    CmdDlgControlPointsOptions options;
};

CmdDlgControlPoints::CmdDlgControlPoints(const HevKrUiDlgDescription* description,
                                         HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgControlPointsForm)
{
    setUpContent(*m_form);

    CmdDlgControlPointsForm& f = *m_form;
    f.page.takeControlPointsPage(f);
    f.matching.takeMatchingOptions(f);
    f.options.takeControlPointsOptions(f);
    // The page of each value, before "ModelingCmdTabPage" is bound, so the
    // dialog opens on the page the parameter names.
    f.tabWidget->setPageValue(f.tabControlPoints, 2);
    f.tabWidget->setPageValue(f.tabMatching, 4);
    f.tabWidget->setPageValue(f.tabOptions, 1);

    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    const auto combo = [this](ZorComboBoxInt* box, CmdDlgComboItems items) {
        addCmdDlgComboItems(*metaObject(), box, items);
    };
    bindCmdDlgPages(find, this, f.tabWidget, u"ModelingCmdTabPage");
    find.selection(u"SelectedDatums", f.selectionBoxSelectedDatums, this);
    find.selection(u"SymmetryPlane", f.selectionBoxSymmetryPlane, this);
    bind.click(u"SelectRegion", f.toolButtonSelectRegion);
    {
        // One choice: a checked button cannot be unchecked, so exactly one
        // is down while the mode has a button, none otherwise.
        const std::pair<ZorToolButton*, int> coordinates[] = {
            {f.toolButtonViewCoordinates, 0},  {f.toolButtonModelCoord, 1},
            {f.toolButtonNormalCoordinates, 2}, {f.toolButtonOffsetCoordinates, 3},
            {f.toolButtonTangentialCoordinates, 4}, {f.toolButtonMeshCoordinates, 5},
            {f.toolButtonMeshRotation, 8},      {f.toolButtonTangentLines, 9},
            {f.toolButtonTangentPlanes, 10},    {f.toolButtonModelX, 14},
            {f.toolButtonModelY, 15},           {f.toolButtonModelZ, 16}};
        ParUiValueQtProxy* mode = bind.proxy(
            u"MeshCoorModeDlg", K::Int,
            {f.toolButtonViewCoordinates, f.toolButtonModelCoord, f.toolButtonNormalCoordinates,
             f.toolButtonOffsetCoordinates, f.toolButtonTangentialCoordinates, f.toolButtonMeshCoordinates,
             f.toolButtonMeshRotation, f.toolButtonTangentLines, f.toolButtonTangentPlanes, f.toolButtonModelX,
             f.toolButtonModelY, f.toolButtonModelZ});
        for (const auto& [button, value] : coordinates) {
            button->setRadioValue(value, true);
            bindToolButtonValue(mode, button);
        }
    }
    // The law buttons share the combo box's proxy: down while the law is
    // the button's, and unchecking goes back to 0.
    combo(f.comboBoxMeshModeAlong, {{0, "Points"},
                                    {1, "Constant"},
                                    {2, "Linear"},
                                    {4, "Concave"},
                                    {3, "Convex"},
                                    {5, "Bell"},
                                    {6, "Scaled"}});
    f.toolButtonMeshModeAlong->setToggleValues(1, 0);
    bindToolButtonValue(bindComboBoxInt(find.value(u"MeshModeAlongDlg", K::Int,
                                                   {f.comboBoxMeshModeAlong, f.toolButtonMeshModeAlong}),
                                        this, f.comboBoxMeshModeAlong),
                        f.toolButtonMeshModeAlong);
    combo(f.comboBoxMeshModeAcross,
          {{0, "None"}, {1, "Constant"}, {2, "Linear"}, {4, "Concave"}, {3, "Convex"}, {5, "Bell"}});
    f.toolButtonMeshModeAcross->setToggleValues(2, 0);
    bindToolButtonValue(bindComboBoxInt(find.value(u"MeshModeAcross", K::Int,
                                                   {f.comboBoxMeshModeAcross, f.toolButtonMeshModeAcross}),
                                        this, f.comboBoxMeshModeAcross),
                        f.toolButtonMeshModeAcross);
    f.page.bindControlPointsPage(bind);
    {
        ParUiValueQtProxy* split = bind.proxy(u"SplitToggle", K::Int, {f.toolButtonSplitToggle});
        f.toolButtonSplitToggle->setToggleValues(1, 0);
        bindToolButtonValue(split, f.toolButtonSplitToggle);
    }
    f.matching.bindMatchingOptions(bind);
    {
        // One row per matching name; the selected row is the current set.
        HevKrParUIValue* names = find.value(u"MatchNameList", K::Any, {f.listViewMatchName});
        HevKrParUIValue* current = find.value(u"ExplicitMatching", K::Int, {f.listViewMatchName});
        ParUiTableModel::createWithColumn(names, current, this)->attachToView(f.listViewMatchName);
    }
    bind.check(u"MatchAssociative", f.checkButtonMatchAssociative);
    bind.check(u"MatchBiDirectional", f.checkButtonMatchBidirectional);
    bind.click(u"MatchCreationToggle", f.toolButtonMatchCreationToggle);
    bind.toggle(u"MatchRepeatToggle", f.toolButtonMatchRepeatToggle);
    bind.toggle(u"GetMatchings", f.toolButtonGetMatchings);
    bind.click(u"MatchDeleteToggle", f.toolButtonMatchDeleteToggle);
    {
        // Checked writes 1, unchecked 0: the button's own values.
        ParUiValueQtProxy* extrapolate =
            bind.proxy(u"MatchInsideExtrapol", K::Int, {f.toolButtonMatchInsideExtrapol});
        f.toolButtonMatchInsideExtrapol->setCheckable(true);
        bindToolButtonValue(extrapolate, f.toolButtonMatchInsideExtrapol);
    }
    for (const char16_t* name : {u"MatchResultDeviation", u"MatchResultNormalDeviation",
                                 u"MatchResultCurvatureDeviation", u"MatchResultG3Deviation"}) {
        ZorLabel* label = f.resultFrameMatch->addResult(name);
        bindLabelNumber(bind.proxy(name, K::Double, {label}), label);
    }
    bind.check(u"DisplayDeviation", f.checkButtonDeviation);
    f.options.bindControlPointsOptions(bind);
    {
        // A second proxy on the split value: the "Split" button of the first
        // page and this one still form one choice through the parameter.
        ParUiValueQtProxy* trim = bind.proxy(u"SplitToggle", K::Int, {f.toolButtonSplitToggle2});
        f.toolButtonSplitToggle2->setToggleValues(2, 0);
        bindToolButtonValue(trim, f.toolButtonSplitToggle2);
    }
    adjustSize();
}

CmdDlgControlPoints::~CmdDlgControlPoints() { delete m_form; }
