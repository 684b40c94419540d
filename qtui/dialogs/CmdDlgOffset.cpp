#include "qtui/dialogs/CmdDlgOffset.h"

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

ZOR_REGISTER_UI_DIALOG("CmdDlgOffset", CmdDlgOffset);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgOffsetForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorSelectionBox* selectionBoxGeometry;
    ZorLabel* labelRadiusText2;
    ZorDoubleSpinBox* doubleSpinBoxOffset;
    ZorCheckButton* checkButtonTolerance;
    QHBoxLayout* horizontalLayout_5;
    ZorDoubleSpinBox* doubleSpinBoxTolerance;
    ZorSpinBox* spinBoxMaxOrder;
    ZorCheckButton* checkButtonMove;
    ZorToleranceFrame* resultFrame;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgOffset"));
        form->resize(227, 268);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        selectionBoxGeometry = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxGeometry");
        cmdDlgPolicy(selectionBoxGeometry, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        selectionBoxGeometry->setMinimumSize(QSize(0, 92));
        selectionBoxGeometry->setMinVisibleItems(4);
        formLayout->setWidget(0, QFormLayout::FieldRole, selectionBoxGeometry);
        labelRadiusText2 = cmdDlgNamed(new ZorLabel(form), "labelRadiusText2");
        formLayout->setWidget(1, QFormLayout::LabelRole, labelRadiusText2);
        doubleSpinBoxOffset = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxOffset");
        formLayout->setWidget(1, QFormLayout::FieldRole, doubleSpinBoxOffset);
        checkButtonTolerance = cmdDlgNamed(new ZorCheckButton(form), "checkButtonTolerance");
        cmdDlgPolicy(checkButtonTolerance, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(2, QFormLayout::LabelRole, checkButtonTolerance);
        horizontalLayout_5 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_5");
        doubleSpinBoxTolerance = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxTolerance");
        horizontalLayout_5->addWidget(doubleSpinBoxTolerance);
        spinBoxMaxOrder = cmdDlgNamed(new ZorSpinBox(form), "spinBoxMaxOrder");
        horizontalLayout_5->addWidget(spinBoxMaxOrder);
        formLayout->setLayout(2, QFormLayout::FieldRole, horizontalLayout_5);
        checkButtonMove = cmdDlgNamed(new ZorCheckButton(form), "checkButtonMove");
        formLayout->setWidget(3, QFormLayout::SpanningRole, checkButtonMove);
        resultFrame = cmdDlgNamed(new ZorToleranceFrame(form), "resultFrame");
        formLayout->setWidget(4, QFormLayout::SpanningRole, resultFrame);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgOffset", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Surface"));
        labelRadiusText2->setText(tr("Offset"));
        checkButtonTolerance->setText(tr("Tolerance"));
        checkButtonMove->setText(tr("Move"));
        resultFrame->setBoxTitle(tr("Min/Max Distance"));
    }
};

CmdDlgOffset::CmdDlgOffset(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                           QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgOffsetForm)
{
    setUpContent(*m_form);

    CmdDlgOffsetForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;

    find.selection(u"Input", f.selectionBoxGeometry, this);
    bind.spin(u"Offset", f.doubleSpinBoxOffset);
    bind.check(u"Tolerance", f.checkButtonTolerance);
    bind.spin(u"MaxTolerance", f.doubleSpinBoxTolerance);
    bindSpinBox(bind.proxy(u"MaxOrder", K::Int, {f.spinBoxMaxOrder}), f.spinBoxMaxOrder);
    bind.check(u"ModifyInput", f.checkButtonMove);
    for (const char16_t* name : {u"MinDistance", u"MaxDistance"}) {
        ZorLabel* distance = f.resultFrame->addLabel();
        bindLabelNumber(bind.proxy(name, K::Double, {distance}), distance);
    }

    // The distances are kept bound, but the frame is not shown.
    f.resultFrame->hide();
    adjustSize();
}

CmdDlgOffset::~CmdDlgOffset() { delete m_form; }
