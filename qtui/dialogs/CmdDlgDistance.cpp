#include "qtui/dialogs/CmdDlgDistance.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgDistance", CmdDlgDistance);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgDistanceForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorComboBoxInt* comboBoxType;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgDistance"));
        form->resize(198, 44);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        comboBoxType = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxType");
        formLayout->setWidget(0, QFormLayout::FieldRole, comboBoxType);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgDistance", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Between"));
    }
};

CmdDlgDistance::CmdDlgDistance(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                               QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgDistanceForm)
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder(find, this).combo(u"DistanceType", m_form->comboBoxType, {{0, "2 Points"}, {1, "Point + Object"}});
    adjustSize();
}

CmdDlgDistance::~CmdDlgDistance() { delete m_form; }
