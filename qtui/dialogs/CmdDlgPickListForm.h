// The form that the join, curve-join and disassemble dialogs share: a
// caption that says what the list holds, the selection list of the objects
// to work on, and one check button for what happens to them. Only the names, the texts and the starting size differ
// from dialog to dialog; each dialog binds the two widgets itself.
#pragma once

#include <QCoreApplication>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

// What one dialog's form is called and says. The texts are the source texts
// of the dialog's translation context.
struct CmdDlgPickListDesign {
    const char* context;  // the dialog's class name: form name and text context
    const char* title;    // the form's own window title
    QSize size;           // the starting size, before the dialog fits its contents
    const char* label;    // the list caption's object name
    const char* listCaption;  // what the list holds
    const char* box;      // the selection list's object name
    const char* button;   // the check button's object name
    const char* caption;  // the check button's caption
};

// The form, laid out once; the widgets belong to their Qt parents.
class CmdDlgPickListForm {
public:
    explicit CmdDlgPickListForm(const CmdDlgPickListDesign& design) : m_design(design) {}

    QVBoxLayout* verticalLayout = nullptr;
    ZorUiQt::ZorLabel* listLabel = nullptr;
    ZorUiQt::ZorSelectionBox* selectionBox = nullptr;
    ZorUiQt::ZorCheckButton* checkButton = nullptr;

    void setupUi(QWidget* form)
    {
        using ZorUiQt::cmdDlgNamed;
        if (form->objectName().isEmpty()) form->setObjectName(QString::fromLatin1(m_design.context));
        form->resize(m_design.size);
        verticalLayout = cmdDlgNamed(new QVBoxLayout(form), "verticalLayout");
        listLabel = cmdDlgNamed(new ZorUiQt::ZorLabel(form), m_design.label);
        verticalLayout->addWidget(listLabel);
        selectionBox = cmdDlgNamed(new ZorUiQt::ZorSelectionBox(form), m_design.box);
        listLabel->setBuddy(selectionBox);
        // An empty list still shows room for a few objects.
        selectionBox->setMinVisibleItems(4);
        verticalLayout->addWidget(selectionBox);
        checkButton = cmdDlgNamed(new ZorUiQt::ZorCheckButton(form), m_design.button);
        verticalLayout->addWidget(checkButton);
        ZorUiQt::finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        form->setWindowTitle(QCoreApplication::translate(m_design.context, m_design.title));
        listLabel->setText(QCoreApplication::translate(m_design.context, m_design.listCaption));
        checkButton->setText(QCoreApplication::translate(m_design.context, m_design.caption));
    }

private:
    CmdDlgPickListDesign m_design;
};
