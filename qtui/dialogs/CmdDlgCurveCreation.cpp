#include "qtui/dialogs/CmdDlgCurveCreation.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgCurveCreation", CmdDlgCurveCreation);
ZOR_REGISTER_UI_DIALOG("CmdDlgCurveCreationCv", CmdDlgCurveCreationCv);

using namespace ZorUiQt;

// The form of both dialogs, laid out once: the curve from control points
// has no order row, so each row below it sits one higher, and its layout of
// the two toggles has another name. The widgets belong to their Qt parents.
class CmdDlgCurveCreationForm {
public:
    // The dialog's class name (the form's name and the texts' context) and
    // whether the form has the order row.
    CmdDlgCurveCreationForm(const char* dialogClass, bool withOrder)
        : m_dialogClass(dialogClass), m_withOrder(withOrder)
    {
    }

    QFormLayout* formLayout;
    ZorLabel* label_17 = nullptr;
    ZorSpinBox* spinBoxOrder = nullptr;
    ZorCheckButton* checkButtonExtrude;
    ZorDoubleSpinBox* doubleSpinBoxLength;
    ZorCheckButton* checkButtonRepeat;
    QHBoxLayout* toggles;
    ZorToolButton* checkButtonConnect;
    ZorToolButton* checkButtonLines;
    QSpacerItem* verticalSpacer;

    bool withOrder() const { return m_withOrder; }

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QString::fromLatin1(m_dialogClass));
        if (m_withOrder)
            form->resize(165, 105);
        else
            form->resize(164, 90);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        int row = 0;
        if (m_withOrder) {
            label_17 = cmdDlgNamed(new ZorLabel(form), "label_17");
            formLayout->setWidget(row, QFormLayout::LabelRole, label_17);
            // No range of its own: "Order" gives it.
            spinBoxOrder = cmdDlgNamed(new ZorSpinBox(form), "spinBoxOrder");
            formLayout->setWidget(row, QFormLayout::FieldRole, spinBoxOrder);
            ++row;
        }
        checkButtonExtrude = cmdDlgNamed(new ZorCheckButton(form), "checkButtonExtrude");
        cmdDlgPolicy(checkButtonExtrude, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(row, QFormLayout::LabelRole, checkButtonExtrude);
        doubleSpinBoxLength = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxLength");
        formLayout->setWidget(row, QFormLayout::FieldRole, doubleSpinBoxLength);
        ++row;
        checkButtonRepeat = cmdDlgNamed(new ZorCheckButton(form), "checkButtonRepeat");
        cmdDlgPolicy(checkButtonRepeat, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(row, QFormLayout::LabelRole, checkButtonRepeat);
        toggles = cmdDlgNamed(new QHBoxLayout(), m_withOrder ? "horizontalLayout_5" : "horizontalLayout");
        checkButtonConnect = cmdDlgNamed(new ZorToolButton(form), "checkButtonConnect");
        checkButtonConnect->setIcon(cmdDlgFormIcon(":/icons/icons/Zor-Buttons-Link.svg"));
        toggles->addWidget(checkButtonConnect);
        checkButtonLines = cmdDlgNamed(new ZorToolButton(form), "checkButtonLines");
        checkButtonLines->setIcon(cmdDlgFormIcon(":/icons/dialogs/line_creation.svg"));
        toggles->addWidget(checkButtonLines);
        formLayout->setLayout(row, QFormLayout::FieldRole, toggles);
        ++row;
        verticalSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setItem(row, QFormLayout::FieldRole, verticalSpacer);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const char* context = m_dialogClass;
        const auto tr = [context](const char* text) { return QCoreApplication::translate(context, text); };
        form->setWindowTitle(tr("Form"));
        if (m_withOrder) label_17->setText(tr("Order"));
        checkButtonExtrude->setText(tr("Extrude"));
        doubleSpinBoxLength->setToolTip(QString());
        checkButtonRepeat->setText(tr("Repeat"));
        // The tool tips first: the caption "..." does not replace them.
        checkButtonConnect->setToolTip(tr("Connect Curves"));
        setButtonText(checkButtonConnect, tr("..."));
        checkButtonLines->setToolTip(tr("Create Lines"));
        setButtonText(checkButtonLines, tr("..."));
    }

    // The bindings, in the order both dialogs make them; the order only
    // where the form shows it.
    void bind(CmdDlgParameterLookup& find, QWidget* dialog)
    {
        const CmdDlgBinder binder(find, dialog);
        if (m_withOrder) bindSpinBox(binder.proxy(u"Order", CmdDlgKind::Int, {spinBoxOrder}), spinBoxOrder);
        binder.check(u"Extrude", checkButtonExtrude);
        binder.spin(u"Length", doubleSpinBoxLength);
        binder.check(u"Repeat", checkButtonRepeat);
        binder.toggle(u"Connect", checkButtonConnect);
        binder.toggle(u"Lines", checkButtonLines);
    }

private:
    const char* m_dialogClass;
    bool m_withOrder;
};

CmdDlgCurveCreation::CmdDlgCurveCreation(const HevKrUiDlgDescription* description,
                                         HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgCurveCreationForm("CmdDlgCurveCreation", true))
{
    setUpContent(*m_form);
    CmdDlgParameterLookup find(objectName(), description);
    m_form->bind(find, this);
    adjustSize();
}

CmdDlgCurveCreation::~CmdDlgCurveCreation() { delete m_form; }

CmdDlgCurveCreationCv::CmdDlgCurveCreationCv(const HevKrUiDlgDescription* description,
                                             HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent),
      m_form(new CmdDlgCurveCreationForm("CmdDlgCurveCreationCv", false))
{
    setUpContent(*m_form);
    CmdDlgParameterLookup find(objectName(), description);
    m_form->bind(find, this);
    adjustSize();
}

CmdDlgCurveCreationCv::~CmdDlgCurveCreationCv() { delete m_form; }
