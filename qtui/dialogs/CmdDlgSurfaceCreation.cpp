#include "qtui/dialogs/CmdDlgSurfaceCreation.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgSurfaceCreation", CmdDlgSurfaceCreation);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgSurfaceCreationForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label_3;
    ZorSpinBox* spinBoxOrderV;
    ZorLabel* label_2;
    ZorSpinBox* spinBoxOrderU;
    ZorCheckButton* checkButtonRepeat;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgSurfaceCreation"));
        form->resize(163, 91);
        cmdDlgPolicy(form, QSizePolicy::Preferred, QSizePolicy::Preferred);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        // The V row is made before the U row above it, so the focus goes
        // from V to U; row 0 stays empty.
        label_3 = cmdDlgNamed(new ZorLabel(form), "label_3");
        formLayout->setWidget(2, QFormLayout::LabelRole, label_3);
        spinBoxOrderV = cmdDlgNamed(new ZorSpinBox(form), "spinBoxOrderV");
        spinBoxOrderV->setMinimum(2);
        spinBoxOrderV->setMaximum(16);
        formLayout->setWidget(2, QFormLayout::FieldRole, spinBoxOrderV);
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_2);
        spinBoxOrderU = cmdDlgNamed(new ZorSpinBox(form), "spinBoxOrderU");
        spinBoxOrderU->setMinimum(2);
        spinBoxOrderU->setMaximum(16);
        formLayout->setWidget(1, QFormLayout::FieldRole, spinBoxOrderU);
        checkButtonRepeat = cmdDlgNamed(new ZorCheckButton(form), "checkButtonRepeat");
        formLayout->setWidget(3, QFormLayout::LabelRole, checkButtonRepeat);

        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgSurfaceCreation", text); };
        form->setWindowTitle(tr("Form"));
        label_3->setText(tr("Order V"));
        label_2->setText(tr("Order U"));
        checkButtonRepeat->setText(tr("Repeat"));
    }
};

CmdDlgSurfaceCreation::CmdDlgSurfaceCreation(const HevKrUiDlgDescription* description,
                                             HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgSurfaceCreationForm)
{
    setUpContent(*m_form);

    CmdDlgSurfaceCreationForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    // The form's range 2 to 16 holds only until the orders publish theirs.
    bindSpinBox(bind.proxy(u"OrderU", CmdDlgKind::Int, {f.spinBoxOrderU}), f.spinBoxOrderU);
    bindSpinBox(bind.proxy(u"OrderV", CmdDlgKind::Int, {f.spinBoxOrderV}), f.spinBoxOrderV);
    bind.check(u"Repeat", f.checkButtonRepeat);
    adjustSize();
}

CmdDlgSurfaceCreation::~CmdDlgSurfaceCreation() { delete m_form; }
