#include "qtui/dialogs/CmdDlgInflections.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QWidget>

#include "qtui/dialogs/CmdDlgAnalysisLineForm.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgInflections", CmdDlgInflections);

using namespace ZorUiQt;

class CmdDlgInflectionsForm : public CmdDlgAnalysisLineForm {
public:
    ZorLabel* label_9 = nullptr;
    ZorDoubleSpinBox* doubleSpinBoxTolerance = nullptr;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgInflections"));
        setupInputGroup(form, 187, 200);
        doubleSpinBoxTolerance = cmdDlgNamed(new ZorDoubleSpinBox(groupBoxInput), "doubleSpinBoxTolerance");
        label_9 = addInputRow("label_9", doubleSpinBoxTolerance);
        addColourRow();
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        retranslateInputGroup(form, "CmdDlgInflections",
                              QT_TRANSLATE_NOOP("CmdDlgInflections", "Create Curve(s) resp. Point(s)"));
        label_9->setText(QCoreApplication::translate("CmdDlgInflections", "Tolerance"));
    }
};

CmdDlgInflections::CmdDlgInflections(const HevKrUiDlgDescription* description,
                                     HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgInflectionsForm)
{
    setUpContent(*m_form);

    CmdDlgInflectionsForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    f.bindInput(find, this);
    f.bindTail(find, this, f.doubleSpinBoxTolerance);
    f.keepLabelColumn(this);
    resize(sizeHint());
}

CmdDlgInflections::~CmdDlgInflections() { delete m_form; }
