#include "qtui/dialogs/CmdDlgControlPoints.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QMap>
#include <QSpacerItem>
#include <QVBoxLayout>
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

// ---- registration of the control points dialog (full registry)
ZOR_REGISTER_UI_DIALOG("CmdDlgControlPoints", CmdDlgControlPoints);
// ---- end of the control points dialog's registration

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation, those the other forms hold too in its bases. The widgets
// belong to their Qt parents.
class CmdDlgControlPointsForm : public CmdDlgControlPointsPage,
                                public CmdDlgMatchingOptions,
                                public CmdDlgControlPointsOptions {
public:
    QVBoxLayout* verticalLayout;
    ZorTabWidget* tabWidget;
    // Page "Matching".
    QWidget* tabMatching;
    QFormLayout* formLayout;
    QWidget* widget;
    QVBoxLayout* verticalLayout_2;
    ZorCheckButton* checkButtonMatchAssociative;
    ZorCheckButton* checkButtonMatchBidirectional;
    ZorListView* listViewMatchName;
    QHBoxLayout* horizontalLayout_7;
    QHBoxLayout* horizontalLayout;
    ZorToolButton* toolButtonMatchCreationToggle;
    ZorToolButton* toolButtonMatchRepeatToggle;
    ZorToolButton* toolButtonGetMatchings;
    ZorToolButton* toolButtonMatchDeleteToggle;
    QSpacerItem* horizontalSpacer_2;
    QHBoxLayout* horizontalLayout_2;
    QSpacerItem* horizontalSpacer_3;
    QHBoxLayout* horizontalLayout_3;
    QHBoxLayout* horizontalLayout_5;
    // Page "Options".
    QWidget* tabOptions;
    QVBoxLayout* verticalLayout_3;
    QGroupBox* groupBox;
    QGridLayout* gridLayout_2;
    ZorCheckButton* checkButtonDeviation;
    QGroupBox* groupBox_2;
    QFormLayout* formLayout_3;
    QHBoxLayout* horizontalLayout_6;
    QGroupBox* groupBox_3;
    QHBoxLayout* horizontalLayout_4;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgControlPoints"));
        form->resize(296, 518);
        // Buttons that show the same file share one icon.
        QMap<QString, QIcon> icons;
        const auto icon = [&icons](const char* path) {
            const QString key = QString::fromLatin1(path);
            auto it = icons.find(key);
            if (it == icons.end()) it = icons.insert(key, cmdDlgFormIcon(path));
            return *it;
        };
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        tabWidget = cmdDlgNamed(new ZorTabWidget(form), "tabWidget");

        // Each page goes into the tab widget before its widgets are made, so
        // that they are born under their final parent.
        setupControlPointsPage(tabWidget, icon, ":/icons/dialogs/region_select.svg", 20);

        // ---- "Matching"
        tabMatching = cmdDlgNamed(new QWidget(), "tabMatching");
        tabWidget->addTab(tabMatching, QString());
        formLayout = cmdDlgNamed(new QFormLayout(tabMatching), "formLayout");
        const auto matchTool = [this, &icon](const char* name, const char* path) {
            auto* button = cmdDlgNamed(new ZorToolButton(tabMatching), name);
            button->setIcon(icon(path));
            return button;
        };
        const auto optionCheck = [this](const char* name) {
            auto* check = cmdDlgNamed(new ZorCheckButton(tabMatching), name);
            cmdDlgPolicy(check, QSizePolicy::Minimum, QSizePolicy::Expanding);
            return check;
        };
        label_2 = cmdDlgNamed(new ZorLabel(tabMatching), "label_2");
        cmdDlgPolicy(label_2, QSizePolicy::Preferred, QSizePolicy::Expanding);
        formLayout->setWidget(0, QFormLayout::LabelRole, label_2);
        selectionBoxMatchSurfaceSelInfo =
            cmdDlgNamed(new ZorSelectionBox(tabMatching), "selectionBoxMatchSurfaceSelInfo");
        cmdDlgPolicy(selectionBoxMatchSurfaceSelInfo, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        formLayout->setWidget(0, QFormLayout::FieldRole, selectionBoxMatchSurfaceSelInfo);
        label_3 = cmdDlgNamed(new ZorLabel(tabMatching), "label_3");
        cmdDlgPolicy(label_3, QSizePolicy::Preferred, QSizePolicy::Expanding);
        formLayout->setWidget(1, QFormLayout::LabelRole, label_3);
        selectionBoxMatchReferenceSelInfo =
            cmdDlgNamed(new ZorSelectionBox(tabMatching), "selectionBoxMatchReferenceSelInfo");
        cmdDlgPolicy(selectionBoxMatchReferenceSelInfo, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        formLayout->setWidget(1, QFormLayout::FieldRole, selectionBoxMatchReferenceSelInfo);
        widget = cmdDlgNamed(new QWidget(tabMatching), "widget");
        verticalLayout_2 = cmdDlgNamed(new QVBoxLayout(widget), "verticalLayout_2");
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        checkButtonMatchAssociative = cmdDlgNamed(new ZorCheckButton(widget), "checkButtonMatchAssociative");
        verticalLayout_2->addWidget(checkButtonMatchAssociative);
        checkButtonMatchBidirectional = cmdDlgNamed(new ZorCheckButton(widget), "checkButtonMatchBidirectional");
        verticalLayout_2->addWidget(checkButtonMatchBidirectional);
        checkButtonMatchPartly = cmdDlgNamed(new ZorCheckButton(widget), "checkButtonMatchPartly");
        cmdDlgPolicy(checkButtonMatchPartly, QSizePolicy::Minimum, QSizePolicy::Fixed);
        verticalLayout_2->addWidget(checkButtonMatchPartly);
        formLayout->setWidget(2, QFormLayout::LabelRole, widget);
        listViewMatchName = cmdDlgNamed(new ZorListView(tabMatching), "listViewMatchName");
        cmdDlgPolicy(listViewMatchName, QSizePolicy::Expanding, QSizePolicy::Expanding, 0, 2);
        listViewMatchName->setCustomSizeHint(QSize(150, 100));
        listViewMatchName->setProperty("useCustomSizeHint", true);
        formLayout->setWidget(2, QFormLayout::FieldRole, listViewMatchName);
        horizontalLayout_7 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_7");
        checkButtonMatchUntrimmed = matchTool("checkButtonMatchUntrimmed", ":/icons/commands/Untrim.svg");
        horizontalLayout_7->addWidget(checkButtonMatchUntrimmed);
        toolButtonMatchDynamic = matchTool("toolButtonMatchDynamic", ":/icons/dialogs/matching_refine.svg");
        horizontalLayout_7->addWidget(toolButtonMatchDynamic);
        formLayout->setLayout(3, QFormLayout::LabelRole, horizontalLayout_7);
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout");
        toolButtonMatchCreationToggle =
            matchTool("toolButtonMatchCreationToggle", ":/icons/dialogs/matching_add.svg");
        horizontalLayout->addWidget(toolButtonMatchCreationToggle);
        toolButtonMatchRepeatToggle =
            matchTool("toolButtonMatchRepeatToggle", ":/icons/dialogs/matching_multi_add.svg");
        horizontalLayout->addWidget(toolButtonMatchRepeatToggle);
        toolButtonGetMatchings = matchTool("toolButtonGetMatchings", ":/icons/dialogs/matching_auto_find.svg");
        horizontalLayout->addWidget(toolButtonGetMatchings);
        toolButtonMatchDeleteToggle = matchTool("toolButtonMatchDeleteToggle", ":/icons/dialogs/matching_delete.svg");
        horizontalLayout->addWidget(toolButtonMatchDeleteToggle);
        horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer_2);
        toolButtonMatchCombDisplay = matchTool("toolButtonMatchCombDisplay", ":/icons/dialogs/comb_display.svg");
        horizontalLayout->addWidget(toolButtonMatchCombDisplay);
        formLayout->setLayout(3, QFormLayout::FieldRole, horizontalLayout);
        checkButtonMatchEdges = optionCheck("checkButtonMatchEdges");
        formLayout->setWidget(4, QFormLayout::LabelRole, checkButtonMatchEdges);
        horizontalLayout_2 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_2");
        continuityButtonsMatch = cmdDlgNamed(new ZorContinuityButtons(tabMatching), "continuityButtonsMatch");
        cmdDlgPolicy(continuityButtonsMatch, QSizePolicy::Maximum, QSizePolicy::Preferred);
        horizontalLayout_2->addWidget(continuityButtonsMatch);
        horizontalSpacer_3 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_2->addItem(horizontalSpacer_3);
        toolButtonMatchExactAlignment =
            matchTool("toolButtonMatchExactAlignment", ":/icons/dialogs/buttons_align_intersect.svg");
        horizontalLayout_2->addWidget(toolButtonMatchExactAlignment);
        formLayout->setLayout(4, QFormLayout::FieldRole, horizontalLayout_2);
        checkButtonMatchExact = optionCheck("checkButtonMatchExact");
        formLayout->setWidget(5, QFormLayout::LabelRole, checkButtonMatchExact);
        comboBoxMatchExactLength = cmdDlgNamed(new ZorComboBoxInt(tabMatching), "comboBoxMatchExactLength");
        formLayout->setWidget(5, QFormLayout::FieldRole, comboBoxMatchExactLength);
        checkButtonMatchBlendOption = optionCheck("checkButtonMatchBlendOption");
        formLayout->setWidget(6, QFormLayout::LabelRole, checkButtonMatchBlendOption);
        comboBoxMatchBlendOptionFix = cmdDlgNamed(new ZorComboBoxInt(tabMatching), "comboBoxMatchBlendOptionFix");
        formLayout->setWidget(6, QFormLayout::FieldRole, comboBoxMatchBlendOptionFix);
        checkButtonMatchPlaneMatching = optionCheck("checkButtonMatchPlaneMatching");
        formLayout->setWidget(7, QFormLayout::LabelRole, checkButtonMatchPlaneMatching);
        horizontalLayout_3 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_3");
        spinBoxMatchPlaneMatchingAngle =
            cmdDlgNamed(new ZorDoubleSpinBox(tabMatching), "spinBoxMatchPlaneMatchingAngle");
        cmdDlgPolicy(spinBoxMatchPlaneMatchingAngle, QSizePolicy::Preferred, QSizePolicy::Fixed);
        horizontalLayout_3->addWidget(spinBoxMatchPlaneMatchingAngle);
        formLayout->setLayout(7, QFormLayout::FieldRole, horizontalLayout_3);
        checkButtonMatchInside = optionCheck("checkButtonMatchInside");
        formLayout->setWidget(8, QFormLayout::LabelRole, checkButtonMatchInside);
        horizontalLayout_5 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_5");
        selectionBoxInside = cmdDlgNamed(new ZorSelectionBox(tabMatching), "selectionBoxInside");
        cmdDlgPolicy(selectionBoxInside, QSizePolicy::Preferred, QSizePolicy::Fixed);
        horizontalLayout_5->addWidget(selectionBoxInside);
        toolButtonMatchInsideExtrapol = matchTool("toolButtonMatchInsideExtrapol", ":/icons/dialogs/extrapolate.svg");
        horizontalLayout_5->addWidget(toolButtonMatchInsideExtrapol);
        switchButtonInsideTrim = cmdDlgNamed(new ZorSwitchButton(tabMatching), "switchButtonInsideTrim");
        horizontalLayout_5->addWidget(switchButtonInsideTrim);
        formLayout->setLayout(8, QFormLayout::FieldRole, horizontalLayout_5);
        resultFrameMatch = cmdDlgNamed(new ZorToleranceFrame(tabMatching), "resultFrameMatch");
        formLayout->setWidget(9, QFormLayout::SpanningRole, resultFrameMatch);

        // ---- "Options"
        tabOptions = cmdDlgNamed(new QWidget(), "tabOptions");
        tabWidget->addTab(tabOptions, QString());
        verticalLayout_3 = cmdDlgNamed(new QVBoxLayout(tabOptions), "verticalLayout_3");
        groupBox = cmdDlgNamed(new QGroupBox(tabOptions), "groupBox");
        gridLayout_2 = cmdDlgNamed(new QGridLayout(groupBox), "gridLayout_2");
        setupDisplayOptions(groupBox, gridLayout_2);
        cmdDlgPolicy(checkButtonExtrapolVisible, QSizePolicy::Fixed, QSizePolicy::Fixed);
        checkButtonDeviation = cmdDlgNamed(new ZorCheckButton(groupBox), "checkButtonDeviation");
        gridLayout_2->addWidget(checkButtonDeviation, 4, 0, 1, 1);
        verticalLayout_3->addWidget(groupBox);

        groupBox_2 = cmdDlgNamed(new QGroupBox(tabOptions), "groupBox_2");
        formLayout_3 = cmdDlgNamed(new QFormLayout(groupBox_2), "formLayout_3");
        horizontalLayout_6 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_6");
        setupControlPointsOptions(groupBox_2, formLayout_3, horizontalLayout_6);
        cmdDlgPolicy(label_6, QSizePolicy::Preferred, QSizePolicy::Expanding);
        verticalLayout_3->addWidget(groupBox_2);

        groupBox_3 = cmdDlgNamed(new QGroupBox(tabOptions), "groupBox_3");
        horizontalLayout_4 = cmdDlgNamed(new QHBoxLayout(groupBox_3), "horizontalLayout_4");
        setupModifyButtons(groupBox_3, horizontalLayout_4, icon);
        verticalLayout_3->addWidget(groupBox_3);
        verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout_3->addItem(verticalSpacer);

        verticalLayout->addWidget(tabWidget);

        finishCmdDlgForm(*this, form, tabWidget);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgControlPoints", text); };
        form->setWindowTitle(tr("Form"));
        retranslateControlPointsPage(tabWidget, "CmdDlgControlPoints");
        retranslateControlPointsOptions("CmdDlgControlPoints");
        retranslateMatchingOptions("CmdDlgControlPoints");
        checkButtonMatchAssociative->setText(tr("Update"));
        checkButtonMatchBidirectional->setText(tr("Swap"));
        toolButtonMatchCreationToggle->setToolTip(tr("Add one matching"));
        toolButtonMatchRepeatToggle->setToolTip(tr("Add multiple matchings"));
        toolButtonGetMatchings->setToolTip(tr("Add inner matchings"));
        toolButtonMatchDeleteToggle->setToolTip(tr("Delete"));
        toolButtonMatchInsideExtrapol->setToolTip(tr("Extrapolate"));
        tabWidget->setTabText(tabWidget->indexOf(tabMatching), tr("Matching"));
        groupBox->setTitle(tr("Display"));
        checkButtonDeviation->setText(tr("Deviation"));
        groupBox_2->setTitle(tr("Control Points"));
        groupBox_3->setTitle(tr("Modify"));
        tabWidget->setTabText(tabWidget->indexOf(tabOptions), tr("Options"));
    }
};

CmdDlgControlPoints::CmdDlgControlPoints(const HevKrUiDlgDescription* description,
                                         HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgControlPointsForm)
{
    setUpContent(*m_form);

    CmdDlgControlPointsForm& f = *m_form;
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
    f.bindControlPointsPage(bind);
    {
        ParUiValueQtProxy* split = bind.proxy(u"SplitToggle", K::Int, {f.toolButtonSplitToggle});
        f.toolButtonSplitToggle->setToggleValues(1, 0);
        bindToolButtonValue(split, f.toolButtonSplitToggle);
    }
    f.bindMatchingOptions(bind);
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
        ZorLabel* label = f.resultFrameMatch->addLabel();
        bindLabelNumber(bind.proxy(name, K::Double, {label}), label);
    }
    bind.check(u"DisplayDeviation", f.checkButtonDeviation);
    f.bindControlPointsOptions(bind);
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
