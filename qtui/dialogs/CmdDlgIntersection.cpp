#include "qtui/dialogs/CmdDlgIntersection.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgIntersection", CmdDlgIntersection);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgIntersectionForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorSelectionBox* selectionBoxSurface1;
    ZorLabel* label_2;
    ZorSelectionBox* selectionBoxSurface2;
    QLabel* label_6;
    ZorSpinBox* spinBoxOrder;
    ZorToleranceFrame* resultFrame;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgIntersection"));
        form->resize(198, 175);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        selectionBoxSurface1 = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxSurface1");
        cmdDlgPolicy(selectionBoxSurface1, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        formLayout->setWidget(0, QFormLayout::FieldRole, selectionBoxSurface1);
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_2);
        selectionBoxSurface2 = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxSurface2");
        cmdDlgPolicy(selectionBoxSurface2, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        formLayout->setWidget(1, QFormLayout::FieldRole, selectionBoxSurface2);
        label_6 = cmdDlgNamed(new QLabel(form), "label_6");
        formLayout->setWidget(2, QFormLayout::LabelRole, label_6);
        spinBoxOrder = cmdDlgNamed(new ZorSpinBox(form), "spinBoxOrder");
        formLayout->setWidget(2, QFormLayout::FieldRole, spinBoxOrder);
        resultFrame = cmdDlgNamed(new ZorToleranceFrame(form), "resultFrame");
        formLayout->setWidget(3, QFormLayout::SpanningRole, resultFrame);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgIntersection", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Surface"));
        label_2->setText(tr("Reference"));
        label_6->setText(tr("Order"));
        resultFrame->setBoxTitle(tr("Deviation"));
    }
};

CmdDlgIntersection::CmdDlgIntersection(const HevKrUiDlgDescription* description,
                                       HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgIntersectionForm)
{
    setUpContent(*m_form);

    CmdDlgIntersectionForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    find.selection(u"Surface1", f.selectionBoxSurface1, this);
    find.selection(u"Surface2", f.selectionBoxSurface2, this);
    bindSpinBox(bind.proxy(u"Order", K::Int, {f.spinBoxOrder}), f.spinBoxOrder);
    // The deviation the result reached: shown, never entered.
    ZorLabel* deviation = f.resultFrame->addLabel();
    bindLabelNumber(bind.proxy(u"Deviation", K::Double, {deviation}), deviation);
}

CmdDlgIntersection::~CmdDlgIntersection() { delete m_form; }
