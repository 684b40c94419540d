#include "qtui/dialogs/CmdDlgOptionsLite.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/columnresizer/columnresizer.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgOptionsCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

// The reduced mode replaces the full options dialog under its name.
ZOR_REGISTER_UI_DIALOG_LITE("ZorOptions", CmdDlgOptionsLite);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgOptionsLiteForm : public CmdDlgOptionsGroups {
public:
    QVBoxLayout* verticalLayout;
    ZorPushButton* pushButtonOptionReset;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgOptionsLite"));
        form->resize(171, 432);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");

        // Row 2 of "User Interface" stays empty.
        setupUserInterface(form, verticalLayout, 0);
        cmdDlgPolicy(checkButtonFading, QSizePolicy::Minimum, QSizePolicy::Minimum);
        setupTolerances(form, verticalLayout);
        setupData(form, verticalLayout, "verticalLayout_2");

        pushButtonOptionReset = cmdDlgNamed(new ZorPushButton(form), "pushButtonOptionReset");
        verticalLayout->addWidget(pushButtonOptionReset);
        verticalLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgOptionsLite", text); };
        form->setWindowTitle(tr("Orvane Options"));
        retranslateGroups("CmdDlgOptionsLite");
        groupBox_4->setTitle(tr("Data Storage"));
        pushButtonOptionReset->setText(tr("Reset"));
    }
};

CmdDlgOptionsLite::CmdDlgOptionsLite(const HevKrUiDlgDescription* description,
                                     HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgOptionsLiteForm)
{
    setUpContent(*m_form);

    CmdDlgOptionsLiteForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    CmdDlgBinder bind(find, this);
    f.bindTolerances(bind);
    f.bindSwitches(bind);
    // "Reset" is bound to nothing: a click changes no option (the dialog
    // frame's Restore Defaults resets them).

    // The label columns of the two groups keep one width.
    auto* resizer = new ColumnResizer(this);
    resizer->addWidgetsFromFormLayout(f.formLayoutTolerances, QFormLayout::LabelRole);
    resizer->addWidgetsFromFormLayout(f.formLayoutUI, QFormLayout::LabelRole);
    resize(sizeHint());
}

CmdDlgOptionsLite::~CmdDlgOptionsLite() { delete m_form; }
