#include "qtui/dialogs/CmdDlgPlaneCreation.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgPlaneCreation", CmdDlgPlaneCreation);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgPlaneCreationForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorSelectionBox* selectionBoxInput;
    ZorCheckButton* checkButtonViewNormal;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgPlaneCreation"));
        form->resize(317, 172);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        selectionBoxInput = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxInput");
        cmdDlgPolicy(selectionBoxInput, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        formLayout->setWidget(0, QFormLayout::FieldRole, selectionBoxInput);
        checkButtonViewNormal = cmdDlgNamed(new ZorCheckButton(form), "checkButtonViewNormal");
        formLayout->setWidget(1, QFormLayout::SpanningRole, checkButtonViewNormal);

        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgPlaneCreation", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Input"));
        selectionBoxInput->setToolTip(QString());
        checkButtonViewNormal->setText(tr("View Normal"));
    }
};

CmdDlgPlaneCreation::CmdDlgPlaneCreation(const HevKrUiDlgDescription* description,
                                         HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgPlaneCreationForm)
{
    setUpContent(*m_form);

    CmdDlgPlaneCreationForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);

    find.selection(u"SelectionPos1", f.selectionBoxInput, this);
    bind.check(u"ViewNormal", f.checkButtonViewNormal);
    adjustSize();
}

CmdDlgPlaneCreation::~CmdDlgPlaneCreation() { delete m_form; }
