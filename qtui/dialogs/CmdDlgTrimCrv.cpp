#include "qtui/dialogs/CmdDlgTrimCrv.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgTrimCrv", CmdDlgTrimCrv);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgTrimCrvForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    QWidget* widget;
    QHBoxLayout* horizontalLayout;
    ZorSelectionBox* selectionBoxCurve1;
    ZorToolButton* toolButtonInvertInput;
    ZorCheckButton* checkButtonBoth;
    QWidget* widget_2;
    QHBoxLayout* horizontalLayout_2;
    ZorSelectionBox* selectionBoxCurve2;
    ZorToolButton* toolButtonInvertReference;
    ZorCheckButton* checkButtonSplit;
    ZorCheckButton* checkButtonExtrapolate;
    QCheckBox* checkBoxMinDistance;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgTrimCrv"));
        form->resize(239, 169);
        // Both side switches show one icon.
        const QIcon invert = cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Invert.svg");
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        widget = cmdDlgNamed(new QWidget(form), "widget");
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(widget), "horizontalLayout");
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        selectionBoxCurve1 = cmdDlgNamed(new ZorSelectionBox(widget), "selectionBoxCurve1");
        cmdDlgPolicy(selectionBoxCurve1, QSizePolicy::Preferred, QSizePolicy::Fixed, 1, 0);
        horizontalLayout->addWidget(selectionBoxCurve1);
        toolButtonInvertInput = cmdDlgNamed(new ZorToolButton(widget), "toolButtonInvertInput");
        toolButtonInvertInput->setIcon(invert);
        horizontalLayout->addWidget(toolButtonInvertInput);
        formLayout->setWidget(0, QFormLayout::FieldRole, widget);
        checkButtonBoth = cmdDlgNamed(new ZorCheckButton(form), "checkButtonBoth");
        cmdDlgPolicy(checkButtonBoth, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(1, QFormLayout::LabelRole, checkButtonBoth);
        widget_2 = cmdDlgNamed(new QWidget(form), "widget_2");
        horizontalLayout_2 = cmdDlgNamed(new QHBoxLayout(widget_2), "horizontalLayout_2");
        horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
        selectionBoxCurve2 = cmdDlgNamed(new ZorSelectionBox(widget_2), "selectionBoxCurve2");
        cmdDlgPolicy(selectionBoxCurve2, QSizePolicy::Preferred, QSizePolicy::Fixed, 1, 0);
        horizontalLayout_2->addWidget(selectionBoxCurve2);
        toolButtonInvertReference = cmdDlgNamed(new ZorToolButton(widget_2), "toolButtonInvertReference");
        toolButtonInvertReference->setIcon(invert);
        horizontalLayout_2->addWidget(toolButtonInvertReference);
        formLayout->setWidget(1, QFormLayout::FieldRole, widget_2);
        checkButtonSplit = cmdDlgNamed(new ZorCheckButton(form), "checkButtonSplit");
        formLayout->setWidget(2, QFormLayout::SpanningRole, checkButtonSplit);
        checkButtonExtrapolate = cmdDlgNamed(new ZorCheckButton(form), "checkButtonExtrapolate");
        formLayout->setWidget(3, QFormLayout::LabelRole, checkButtonExtrapolate);
        checkBoxMinDistance = cmdDlgNamed(new QCheckBox(form), "checkBoxMinDistance");
        formLayout->setWidget(4, QFormLayout::SpanningRole, checkBoxMinDistance);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgTrimCrv", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Curve"));
        toolButtonInvertInput->setToolTip(tr("Other Side"));
        checkButtonBoth->setText(tr("Reference"));
        toolButtonInvertReference->setToolTip(tr("Other Side"));
        checkButtonSplit->setText(tr("Split"));
        checkButtonExtrapolate->setText(tr("Extrapolate"));
        checkBoxMinDistance->setText(tr("Min Distance"));
    }
};

CmdDlgTrimCrv::CmdDlgTrimCrv(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                             QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgTrimCrvForm)
{
    setUpContent(*m_form);

    CmdDlgTrimCrvForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    find.selection(u"TrimCrvInputCrv", f.selectionBoxCurve1, this);
    find.selection(u"TrimCrvReference", f.selectionBoxCurve2, this);
    bind.toggle(u"TrimCrvInvertInput", f.toolButtonInvertInput);
    bind.toggle(u"TrimCrvInvertReference", f.toolButtonInvertReference);
    bind.check(u"TrimCrvTrimReference", f.checkButtonBoth);
    bind.check(u"TrimCrvSplit", f.checkButtonSplit);
    bind.check(u"TrimCrvExtrapolate", f.checkButtonExtrapolate);
    // A plain check box: it has no help of its own.
    bindPlainCheckBox(find.value(u"TrimCrvMinimumDistance", CmdDlgKind::Bool, {f.checkBoxMinDistance}), this,
                      f.checkBoxMinDistance);
    adjustSize();
}

CmdDlgTrimCrv::~CmdDlgTrimCrv() { delete m_form; }
