#include "qtui/dialogs/CmdDlgTrim.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgTrim", CmdDlgTrim);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgTrimForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    QWidget* widget;
    QHBoxLayout* horizontalLayout;
    ZorSelectionBox* selectionBoxSurface;
    ZorToolButton* toolButtonOtherSide;
    ZorCheckButton* checkButtonTrimReference;
    QWidget* widget_2;
    QHBoxLayout* horizontalLayout_2;
    ZorSelectionBox* selectionBoxReference;
    ZorToolButton* toolButtonOtherSideReference;
    ZorCheckButton* checkButtonProjectCurve;
    ZorComboBoxInt* comboBoxProject;
    ZorCheckButton* checkButtonSplit;
    ZorCheckButton* checkButtonExtrapolate;
    ZorCheckButton* checkButtonTrim;
    ZorToleranceFrame* resultFrame;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgTrim"));
        form->resize(247, 261);
        // Both side switches show one icon.
        const QIcon invert = cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Invert.svg");
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        widget = cmdDlgNamed(new QWidget(form), "widget");
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(widget), "horizontalLayout");
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        selectionBoxSurface = cmdDlgNamed(new ZorSelectionBox(widget), "selectionBoxSurface");
        horizontalLayout->addWidget(selectionBoxSurface);
        toolButtonOtherSide = cmdDlgNamed(new ZorToolButton(widget), "toolButtonOtherSide");
        toolButtonOtherSide->setIcon(invert);
        horizontalLayout->addWidget(toolButtonOtherSide);
        formLayout->setWidget(0, QFormLayout::FieldRole, widget);
        checkButtonTrimReference = cmdDlgNamed(new ZorCheckButton(form), "checkButtonTrimReference");
        formLayout->setWidget(1, QFormLayout::LabelRole, checkButtonTrimReference);
        widget_2 = cmdDlgNamed(new QWidget(form), "widget_2");
        cmdDlgPolicy(widget_2, QSizePolicy::Preferred, QSizePolicy::Expanding);
        horizontalLayout_2 = cmdDlgNamed(new QHBoxLayout(widget_2), "horizontalLayout_2");
        horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
        selectionBoxReference = cmdDlgNamed(new ZorSelectionBox(widget_2), "selectionBoxReference");
        horizontalLayout_2->addWidget(selectionBoxReference);
        toolButtonOtherSideReference = cmdDlgNamed(new ZorToolButton(widget_2), "toolButtonOtherSideReference");
        toolButtonOtherSideReference->setIcon(invert);
        horizontalLayout_2->addWidget(toolButtonOtherSideReference);
        formLayout->setWidget(1, QFormLayout::FieldRole, widget_2);
        checkButtonProjectCurve = cmdDlgNamed(new ZorCheckButton(form), "checkButtonProjectCurve");
        formLayout->setWidget(2, QFormLayout::LabelRole, checkButtonProjectCurve);
        comboBoxProject = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxProject");
        formLayout->setWidget(2, QFormLayout::FieldRole, comboBoxProject);
        checkButtonSplit = cmdDlgNamed(new ZorCheckButton(form), "checkButtonSplit");
        formLayout->setWidget(3, QFormLayout::LabelRole, checkButtonSplit);
        checkButtonExtrapolate = cmdDlgNamed(new ZorCheckButton(form), "checkButtonExtrapolate");
        formLayout->setWidget(4, QFormLayout::LabelRole, checkButtonExtrapolate);
        checkButtonTrim = cmdDlgNamed(new ZorCheckButton(form), "checkButtonTrim");
        formLayout->setWidget(5, QFormLayout::LabelRole, checkButtonTrim);
        resultFrame = cmdDlgNamed(new ZorToleranceFrame(form), "resultFrame");
        formLayout->setWidget(6, QFormLayout::SpanningRole, resultFrame);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgTrim", text); };
        form->setWindowTitle(tr("Orvane Face"));
        label->setText(tr("Surface"));
        toolButtonOtherSide->setToolTip(tr("Other Side"));
        checkButtonTrimReference->setText(tr("Reference"));
        toolButtonOtherSideReference->setToolTip(tr("Other Side"));
        checkButtonProjectCurve->setText(tr("Project"));
        checkButtonSplit->setText(tr("Split"));
        checkButtonExtrapolate->setText(tr("Extrapolate"));
        checkButtonTrim->setText(tr("Approximate"));
        resultFrame->setBoxTitle(tr("Deviation"));
    }
};

CmdDlgTrim::CmdDlgTrim(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                       QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgTrimForm)
{
    setUpContent(*m_form);

    CmdDlgTrimForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    find.selection(u"Surface", f.selectionBoxSurface, this);
    find.selection(u"Reference", f.selectionBoxReference, this);
    bind.check(u"ProjectCurve", f.checkButtonProjectCurve);
    bind.toggle(u"OtherSide", f.toolButtonOtherSide);
    bind.toggle(u"OtherSideReference", f.toolButtonOtherSideReference);
    bind.check(u"Reapproximation", f.checkButtonTrim);
    bind.check(u"Split", f.checkButtonSplit);
    bind.check(u"TrimReference", f.checkButtonTrimReference);
    bind.check(u"Extrapolation", f.checkButtonExtrapolate);
    ZorLabel* deviation = f.resultFrame->addLabel();
    bindLabelNumber(bind.proxy(u"DeviationSurface", CmdDlgKind::Double, {deviation}), deviation);
    // Only "Normal" is a word; the axes stay as they are in every language.
    f.comboBoxProject->addValueItem(0, tr("Normal"));
    f.comboBoxProject->addValueItem(1, QStringLiteral("X"));
    f.comboBoxProject->addValueItem(2, QStringLiteral("Y"));
    f.comboBoxProject->addValueItem(3, QStringLiteral("Z"));
    bindComboBoxInt(find.value(u"ProjectionType", CmdDlgKind::Int, {f.comboBoxProject}), this, f.comboBoxProject);
    adjustSize();
}

CmdDlgTrim::~CmdDlgTrim() { delete m_form; }
