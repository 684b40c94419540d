#include "qtui/dialogs/CmdDlgUntrim.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgUntrim", CmdDlgUntrim);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgUntrimForm {
public:
    QVBoxLayout* verticalLayout;
    ZorSelectionBox* selectionBoxSurface;
    ZorCheckButton* checkButtonConvert;
    ZorCheckButton* checkButtonKeepInput;
    ZorToleranceFrame* resultFrame;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgUntrim"));
        form->resize(242, 190);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        selectionBoxSurface = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxSurface");
        cmdDlgPolicy(selectionBoxSurface, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        // The list keeps room for four surfaces however the dialog shrinks.
        selectionBoxSurface->setMinVisibleItems(4);
        verticalLayout->addWidget(selectionBoxSurface);
        checkButtonConvert = cmdDlgNamed(new ZorCheckButton(form), "checkButtonConvert");
        verticalLayout->addWidget(checkButtonConvert);
        checkButtonKeepInput = cmdDlgNamed(new ZorCheckButton(form), "checkButtonKeepInput");
        verticalLayout->addWidget(checkButtonKeepInput);
        resultFrame = cmdDlgNamed(new ZorToleranceFrame(form), "resultFrame");
        verticalLayout->addWidget(resultFrame);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgUntrim", text); };
        form->setWindowTitle(tr("Form"));
        checkButtonConvert->setText(tr("Convert"));
        checkButtonKeepInput->setText(tr("Keep Input"));
        resultFrame->setBoxTitle(tr("Deviation"));
    }
};

CmdDlgUntrim::CmdDlgUntrim(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                           QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgUntrimForm)
{
    setUpContent(*m_form);

    CmdDlgUntrimForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    find.selection(u"Input", f.selectionBoxSurface, this);
    bind.check(u"Geometric", f.checkButtonConvert);
    bind.check(u"KeepInput", f.checkButtonKeepInput);
    ZorLabel* deviation = f.resultFrame->addLabel();
    bindLabelNumber(bind.proxy(u"Deviation", CmdDlgKind::Double, {deviation}), deviation);
    adjustSize();
}

CmdDlgUntrim::~CmdDlgUntrim() { delete m_form; }
