#include "qtui/dialogs/CmdDlgIsoCurve.h"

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

ZOR_REGISTER_UI_DIALOG("CmdDlgIsoCurve", CmdDlgIsoCurve);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents. The
// direction buttons are made before the point's box of the row above them,
// so keyboard focus reaches them first.
class CmdDlgIsoCurveForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorSelectionBox* selectionBoxSurface;
    ZorLabel* label_3;
    ZorLabel* label_2;
    QHBoxLayout* horizontalLayout_3;
    ZorRadioButton* radioButtonU;
    ZorRadioButton* radioButtonV;
    ZorSelectionBox* selectionBoxPoint;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgIsoCurve"));
        form->resize(164, 117);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        selectionBoxSurface = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxSurface");
        cmdDlgPolicy(selectionBoxSurface, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        formLayout->setWidget(0, QFormLayout::FieldRole, selectionBoxSurface);
        label_3 = cmdDlgNamed(new ZorLabel(form), "label_3");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_3);
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        formLayout->setWidget(2, QFormLayout::LabelRole, label_2);
        horizontalLayout_3 = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout_3");
        radioButtonU = cmdDlgNamed(new ZorRadioButton(form), "radioButtonU");
        cmdDlgPolicy(radioButtonU, QSizePolicy::Minimum, QSizePolicy::Expanding);
        horizontalLayout_3->addWidget(radioButtonU);
        radioButtonV = cmdDlgNamed(new ZorRadioButton(form), "radioButtonV");
        horizontalLayout_3->addWidget(radioButtonV);
        formLayout->setLayout(2, QFormLayout::FieldRole, horizontalLayout_3);
        selectionBoxPoint = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxPoint");
        formLayout->setWidget(1, QFormLayout::FieldRole, selectionBoxPoint);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgIsoCurve", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Surface"));
        label_3->setText(tr("Point"));
        selectionBoxPoint->setToolTip(QString());
        label_2->setText(tr("Direction"));
        radioButtonU->setText(tr("U"));
        radioButtonV->setText(tr("V"));
    }
};

CmdDlgIsoCurve::CmdDlgIsoCurve(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                               QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgIsoCurveForm)
{
    setUpContent(*m_form);

    CmdDlgIsoCurveForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    find.selection(u"Surface", f.selectionBoxSurface, this);
    find.selection(u"Point", f.selectionBoxPoint, this);
    // One parameter for both buttons: each is checked exactly while
    // "Direction" holds its own value, so a value of neither checks none.
    // The operator runs the curve along U for 1 and along V otherwise: the
    // button a person reads as U is 1.
    ParUiValueQtProxy* direction = bind.proxy(u"Direction", CmdDlgKind::Int, {f.radioButtonU, f.radioButtonV});
    f.radioButtonU->setOwnValue(1);
    f.radioButtonV->setOwnValue(0);
    bindRadioButton(direction, f.radioButtonU);
    bindRadioButton(direction, f.radioButtonV);
}

CmdDlgIsoCurve::~CmdDlgIsoCurve() { delete m_form; }
