#include "qtui/dialogs/CmdDlgLineCreation.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgLineCreation", CmdDlgLineCreation);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents. Both
// selection boxes and the length are made before the labels of rows 1 and
// 2, so keyboard focus reaches the "Length" switch after the length.
class CmdDlgLineCreationForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorSelectionBox* selectionBoxPoint1;
    ZorSelectionBox* selectionBoxPoint2;
    ZorDoubleSpinBox* doubleSpinBoxLength;
    ZorLabel* label_2;
    ZorCheckButton* checkButtonLength;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgLineCreation"));
        form->resize(167, 112);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        selectionBoxPoint1 = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxPoint1");
        selectionBoxPoint1->setMinVisibleItems(1);
        selectionBoxPoint1->setOptVisibleItems(1);
        formLayout->setWidget(0, QFormLayout::FieldRole, selectionBoxPoint1);
        selectionBoxPoint2 = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxPoint2");
        formLayout->setWidget(1, QFormLayout::FieldRole, selectionBoxPoint2);
        doubleSpinBoxLength = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxLength");
        formLayout->setWidget(2, QFormLayout::FieldRole, doubleSpinBoxLength);
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_2);
        checkButtonLength = cmdDlgNamed(new ZorCheckButton(form), "checkButtonLength");
        cmdDlgPolicy(checkButtonLength, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(2, QFormLayout::LabelRole, checkButtonLength);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgLineCreation", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("1st Point"));
        label_2->setText(tr("2nd Point"));
        checkButtonLength->setText(tr("Length"));
    }
};

CmdDlgLineCreation::CmdDlgLineCreation(const HevKrUiDlgDescription* description,
                                       HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgLineCreationForm)
{
    setUpContent(*m_form);

    CmdDlgLineCreationForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    find.selection(u"SelectionPoint1", f.selectionBoxPoint1, this);
    find.selection(u"SelectionPoint2", f.selectionBoxPoint2, this);
    bind.check(u"Length", f.checkButtonLength);
    bind.spin(u"LineLength", f.doubleSpinBoxLength);
    adjustSize();
}

CmdDlgLineCreation::~CmdDlgLineCreation() { delete m_form; }
