#include "qtui/dialogs/CmdDlgHighlightsLite.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgStripesGroups.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

// The reduced mode replaces the full highlights dialog under its name.
ZOR_REGISTER_UI_DIALOG_LITE("CmdDlgHighlights", CmdDlgHighlightsLite);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgHighlightsLiteForm {
public:
    QGridLayout* gridLayout;
    CmdDlgStripesGroups stripes;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgHighlightsLite"));
        form->resize(288, 401);
        gridLayout = cmdDlgNamed(new QGridLayout(form), "gridLayout");
        stripes.setup(form, false);
        gridLayout->addWidget(stripes.groupBox, 0, 0, 1, 1);
        gridLayout->addWidget(stripes.groupBox_2, 1, 0, 1, 1);
        gridLayout->addItem(new QSpacerItem(270, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0, 1, 1);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate("CmdDlgHighlightsLite", "Form"));
        stripes.retranslate("CmdDlgHighlightsLite");
    }
};

CmdDlgHighlightsLite::CmdDlgHighlightsLite(const HevKrUiDlgDescription* description,
                                           HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgHighlightsLiteForm)
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    m_form->stripes.bind(CmdDlgBinder(find, this));
    resize(sizeHint());
}

CmdDlgHighlightsLite::~CmdDlgHighlightsLite() { delete m_form; }
