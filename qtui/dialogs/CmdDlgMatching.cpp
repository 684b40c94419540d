#include "qtui/dialogs/CmdDlgMatching.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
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

// Only the full mode has a matching dialog; the reduced factory hands this
// name on to the full registry.
ZOR_REGISTER_UI_DIALOG("CmdDlgMatching", CmdDlgMatching);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation, the matching widgets both matching forms hold in its
// base. The widgets belong to their Qt parents.
class CmdDlgMatchingForm : public CmdDlgMatchingOptions {
public:
    QFormLayout* formLayout;
    QHBoxLayout* horizontalLayout;
    ZorToolButton* toolButtonMatchRepeat;
    QHBoxLayout* horizontalLayout_11;
    ZorToolButton* toolButtonMatchControlPoints;
    QHBoxLayout* horizontalLayout_4;
    QSpacerItem* horizontalSpacer;
    QHBoxLayout* horizontalLayout_2;
    QSpacerItem* horizontalSpacer_2;
    QHBoxLayout* horizontalLayout_3;
    QHBoxLayout* horizontalLayout_5;
    QSpacerItem* verticalSpacer;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgMatching"));
        form->resize(262, 359);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");

        // Row 0: the input and the repeat button.
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        cmdDlgPolicy(label_2, QSizePolicy::Preferred, QSizePolicy::Expanding);
        formLayout->setWidget(0, QFormLayout::LabelRole, label_2);
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout");
        selectionBoxMatchSurfaceSelInfo = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxMatchSurfaceSelInfo");
        cmdDlgPolicy(selectionBoxMatchSurfaceSelInfo, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        horizontalLayout->addWidget(selectionBoxMatchSurfaceSelInfo);
        toolButtonMatchRepeat = cmdDlgNamed(new ZorToolButton(form), "toolButtonMatchRepeat");
        toolButtonMatchRepeat->setIcon(cmdDlgFormIcon(":/icons/dialogs/matching_multi_add.svg"));
        horizontalLayout->addWidget(toolButtonMatchRepeat);
        formLayout->setLayout(0, QFormLayout::FieldRole, horizontalLayout);

        // Row 1: the reference and the control-points button.
        label_3 = cmdDlgNamed(new ZorLabel(form), "label_3");
        cmdDlgPolicy(label_3, QSizePolicy::Preferred, QSizePolicy::Expanding);
        formLayout->setWidget(1, QFormLayout::LabelRole, label_3);
        horizontalLayout_11 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_11");
        selectionBoxMatchReferenceSelInfo =
            cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxMatchReferenceSelInfo");
        cmdDlgPolicy(selectionBoxMatchReferenceSelInfo, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        horizontalLayout_11->addWidget(selectionBoxMatchReferenceSelInfo);
        toolButtonMatchControlPoints = cmdDlgNamed(new ZorToolButton(form), "toolButtonMatchControlPoints");
        toolButtonMatchControlPoints->setIcon(cmdDlgFormIcon(":/icons/commands/Modeling.svg"));
        horizontalLayout_11->addWidget(toolButtonMatchControlPoints);
        formLayout->setLayout(1, QFormLayout::FieldRole, horizontalLayout_11);

        // Row 2: partly; untrimmed, dynamic refinement and comb display.
        checkButtonMatchPartly = cmdDlgNamed(new ZorCheckButton(form), "checkButtonMatchPartly");
        cmdDlgPolicy(checkButtonMatchPartly, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(2, QFormLayout::LabelRole, checkButtonMatchPartly);
        horizontalLayout_4 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_4");
        checkButtonMatchUntrimmed = cmdDlgNamed(new ZorToolButton(form), "checkButtonMatchUntrimmed");
        checkButtonMatchUntrimmed->setIcon(cmdDlgFormIcon(":/icons/commands/Untrim.svg"));
        horizontalLayout_4->addWidget(checkButtonMatchUntrimmed);
        toolButtonMatchDynamic = cmdDlgNamed(new ZorToolButton(form), "toolButtonMatchDynamic");
        toolButtonMatchDynamic->setIcon(cmdDlgFormIcon(":/icons/dialogs/matching_refine.svg"));
        horizontalLayout_4->addWidget(toolButtonMatchDynamic);
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_4->addItem(horizontalSpacer);
        toolButtonMatchCombDisplay = cmdDlgNamed(new ZorToolButton(form), "toolButtonMatchCombDisplay");
        toolButtonMatchCombDisplay->setIcon(cmdDlgFormIcon(":/icons/dialogs/comb_display.svg"));
        horizontalLayout_4->addWidget(toolButtonMatchCombDisplay);
        formLayout->setLayout(2, QFormLayout::FieldRole, horizontalLayout_4);

        // Row 3: edges, continuity and the collinear button.
        checkButtonMatchEdges = cmdDlgNamed(new ZorCheckButton(form), "checkButtonMatchEdges");
        cmdDlgPolicy(checkButtonMatchEdges, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(3, QFormLayout::LabelRole, checkButtonMatchEdges);
        horizontalLayout_2 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_2");
        continuityButtonsMatch = cmdDlgNamed(new ZorContinuityButtons(form), "continuityButtonsMatch");
        cmdDlgPolicy(continuityButtonsMatch, QSizePolicy::Maximum, QSizePolicy::Preferred);
        horizontalLayout_2->addWidget(continuityButtonsMatch);
        horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_2->addItem(horizontalSpacer_2);
        toolButtonMatchExactAlignment = cmdDlgNamed(new ZorToolButton(form), "toolButtonMatchExactAlignment");
        toolButtonMatchExactAlignment->setIcon(cmdDlgFormIcon(":/icons/dialogs/buttons_align_intersect.svg"));
        horizontalLayout_2->addWidget(toolButtonMatchExactAlignment);
        formLayout->setLayout(3, QFormLayout::FieldRole, horizontalLayout_2);

        // Rows 4 and 5: exact length and blend.
        checkButtonMatchExact = cmdDlgNamed(new ZorCheckButton(form), "checkButtonMatchExact");
        cmdDlgPolicy(checkButtonMatchExact, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(4, QFormLayout::LabelRole, checkButtonMatchExact);
        comboBoxMatchExactLength = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxMatchExactLength");
        formLayout->setWidget(4, QFormLayout::FieldRole, comboBoxMatchExactLength);
        checkButtonMatchBlendOption = cmdDlgNamed(new ZorCheckButton(form), "checkButtonMatchBlendOption");
        cmdDlgPolicy(checkButtonMatchBlendOption, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(5, QFormLayout::LabelRole, checkButtonMatchBlendOption);
        comboBoxMatchBlendOptionFix = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxMatchBlendOptionFix");
        formLayout->setWidget(5, QFormLayout::FieldRole, comboBoxMatchBlendOptionFix);

        // Row 6: the angle.
        checkButtonMatchPlaneMatching = cmdDlgNamed(new ZorCheckButton(form), "checkButtonMatchAngle");
        cmdDlgPolicy(checkButtonMatchPlaneMatching, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(6, QFormLayout::LabelRole, checkButtonMatchPlaneMatching);
        horizontalLayout_3 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_3");
        spinBoxMatchPlaneMatchingAngle = cmdDlgNamed(new ZorDoubleSpinBox(form), "spinBoxMatchPlaneMatchingAngle");
        cmdDlgPolicy(spinBoxMatchPlaneMatchingAngle, QSizePolicy::Preferred, QSizePolicy::Fixed);
        horizontalLayout_3->addWidget(spinBoxMatchPlaneMatchingAngle);
        formLayout->setLayout(6, QFormLayout::FieldRole, horizontalLayout_3);

        // Row 7: inside matching along a direction.
        checkButtonMatchInside = cmdDlgNamed(new ZorCheckButton(form), "checkButtonMatchInside");
        cmdDlgPolicy(checkButtonMatchInside, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(7, QFormLayout::LabelRole, checkButtonMatchInside);
        horizontalLayout_5 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_5");
        selectionBoxInside = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxInside");
        cmdDlgPolicy(selectionBoxInside, QSizePolicy::Preferred, QSizePolicy::Fixed);
        horizontalLayout_5->addWidget(selectionBoxInside);
        toolButtonMatchInsideExtrapol = cmdDlgNamed(new ZorToolButton(form), "toolButtonMatchInsideExtrapol");
        toolButtonMatchInsideExtrapol->setIcon(cmdDlgFormIcon(":/icons/dialogs/extrapolate.svg"));
        horizontalLayout_5->addWidget(toolButtonMatchInsideExtrapol);
        switchButtonInsideTrim = cmdDlgNamed(new ZorSwitchButton(form), "switchButtonInsideTrim");
        horizontalLayout_5->addWidget(switchButtonInsideTrim);
        formLayout->setLayout(7, QFormLayout::FieldRole, horizontalLayout_5);

        // Row 8 holds nothing; row 9 the results, row 10 the spacer.
        resultFrameMatch = cmdDlgNamed(new ZorToleranceFrame(form), "resultFrameMatch");
        formLayout->setWidget(9, QFormLayout::SpanningRole, resultFrameMatch);
        verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setItem(10, QFormLayout::LabelRole, verticalSpacer);

        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgMatching", text); };
        form->setWindowTitle(tr("Form"));
        retranslateMatchingOptions("CmdDlgMatching");
        toolButtonMatchRepeat->setToolTip(tr("Repeat selection after Apply"));
        // Icon only: the tool tip says what it does.
        setButtonText(toolButtonMatchRepeat, QString());
        toolButtonMatchControlPoints->setToolTip(tr("Show Control Points"));
        toolButtonMatchInsideExtrapol->setToolTip(tr("Align Edges"));
    }
};

CmdDlgMatching::CmdDlgMatching(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                               QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgMatchingForm)
{
    setUpContent(*m_form);

    CmdDlgMatchingForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    f.bindMatchingOptions(bind);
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
        ZorLabel* label = f.resultFrameMatch->addLabel();
        bindValueLabel(find.value(name, K::Double, {label}), this, label);
    }
    adjustSize();
}

CmdDlgMatching::~CmdDlgMatching() { delete m_form; }
