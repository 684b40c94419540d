#include "qtui/dialogs/CmdDlgControlPointsLite.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>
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

// In the reduced mode the modelling command's dialog name gives this one.
ZOR_REGISTER_UI_DIALOG_LITE("CmdDlgControlPoints", CmdDlgControlPointsLite);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation, those the full dialog's form holds too in its bases.
// The widgets belong to their Qt parents.
class CmdDlgControlPointsLiteForm : public CmdDlgControlPointsPage, public CmdDlgControlPointsOptions {
public:
    QVBoxLayout* verticalLayout;
    ZorTabWidget* tabWidget;
    // Page "Options".
    QWidget* tabOptions;
    QVBoxLayout* verticalLayout_2;
    QGroupBox* groupBoxDisplay;
    QGridLayout* gridLayout_2;
    QGroupBox* groupBoxControlPoints;
    QFormLayout* formLayout;
    QHBoxLayout* horizontalLayout;
    QGroupBox* groupBoxModify;
    QHBoxLayout* horizontalLayout_2;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgControlPointsLite"));
        form->resize(293, 530);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        tabWidget = cmdDlgNamed(new ZorTabWidget(form), "tabWidget");

        // Each page goes into the tab widget before its widgets are made, so
        // that they are born under their final parent.
        setupControlPointsPage(tabWidget, cmdDlgFormIcon, ":/icons/general/ZoomToSelection.svg", 40);

        // ---- "Options": three groups and a spacer.
        tabOptions = cmdDlgNamed(new QWidget(), "tabOptions");
        tabWidget->addTab(tabOptions, QString());
        QWidget* o = tabOptions;
        verticalLayout_2 = cmdDlgNamed(new QVBoxLayout(o), "verticalLayout_2");

        groupBoxDisplay = cmdDlgNamed(new QGroupBox(o), "groupBoxDisplay");
        gridLayout_2 = cmdDlgNamed(new QGridLayout(groupBoxDisplay), "gridLayout_2");
        setupDisplayOptions(groupBoxDisplay, gridLayout_2);
        verticalLayout_2->addWidget(groupBoxDisplay);

        groupBoxControlPoints = cmdDlgNamed(new QGroupBox(o), "groupBoxControlPoints");
        formLayout = cmdDlgNamed(new QFormLayout(groupBoxControlPoints), "formLayout");
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout");
        setupControlPointsOptions(groupBoxControlPoints, formLayout, horizontalLayout);
        verticalLayout_2->addWidget(groupBoxControlPoints);

        groupBoxModify = cmdDlgNamed(new QGroupBox(o), "groupBoxModify");
        horizontalLayout_2 = cmdDlgNamed(new QHBoxLayout(groupBoxModify), "horizontalLayout_2");
        setupModifyButtons(groupBoxModify, horizontalLayout_2, cmdDlgFormIcon);
        verticalLayout_2->addWidget(groupBoxModify);

        verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout_2->addItem(verticalSpacer);

        verticalLayout->addWidget(tabWidget);

        finishCmdDlgForm(*this, form, tabWidget);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) {
            return QCoreApplication::translate("CmdDlgControlPointsLite", text);
        };
        form->setWindowTitle(tr("Form"));
        retranslateControlPointsPage(tabWidget, "CmdDlgControlPointsLite");
        retranslateControlPointsOptions("CmdDlgControlPointsLite");
        groupBoxDisplay->setTitle(tr("Display"));
        groupBoxControlPoints->setTitle(tr("Control Points"));
        groupBoxModify->setTitle(tr("Modify"));
        tabWidget->setTabText(tabWidget->indexOf(tabOptions), tr("Options"));
    }
};

CmdDlgControlPointsLite::CmdDlgControlPointsLite(const HevKrUiDlgDescription* description,
                                                 HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgControlPointsLiteForm)
{
    setUpContent(*m_form);

    CmdDlgControlPointsLiteForm& f = *m_form;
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

    f.bindControlPointsPage(bind);
    bindToolButtonValue(bind.proxy(u"SplitToggle", K::Int, {f.toolButtonSplitToggle}), f.toolButtonSplitToggle);
    f.toolButtonSplitToggle->setToggleValues(1, 0);

    f.bindControlPointsOptions(bind);
    // "Trim" is the split toggle's second value, on a proxy of its own: the
    // two buttons follow each other through the parameter.
    bindToolButtonValue(bind.proxy(u"SplitToggle", K::Int, {f.toolButtonSplitToggle2}), f.toolButtonSplitToggle2);
    f.toolButtonSplitToggle2->setToggleValues(2, 0);

    resize(sizeHint());
}

CmdDlgControlPointsLite::~CmdDlgControlPointsLite() { delete m_form; }
