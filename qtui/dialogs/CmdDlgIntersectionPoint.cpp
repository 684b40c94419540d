#include "qtui/dialogs/CmdDlgIntersectionPoint.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgIntersectionPoint", CmdDlgIntersectionPoint);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents.
class CmdDlgIntersectionPointForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorSelectionBox* selectionBoxCurve;
    ZorLabel* label_2;
    ZorSelectionBox* selectionBoxReference;
    ZorCheckButton* checkButtonMinDistance;
    ZorComboBoxInt* comboBoxMinDistance;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgIntersectionPoint"));
        form->resize(213, 110);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        selectionBoxCurve = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxCurve");
        formLayout->setWidget(0, QFormLayout::FieldRole, selectionBoxCurve);
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_2);
        selectionBoxReference = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxReference");
        formLayout->setWidget(1, QFormLayout::FieldRole, selectionBoxReference);
        checkButtonMinDistance = cmdDlgNamed(new ZorCheckButton(form), "checkButtonMinDistance");
        cmdDlgPolicy(checkButtonMinDistance, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(2, QFormLayout::LabelRole, checkButtonMinDistance);
        comboBoxMinDistance = cmdDlgNamed(new ZorComboBoxInt(form), "comboBoxMinDistance");
        cmdDlgPolicy(comboBoxMinDistance, QSizePolicy::Preferred, QSizePolicy::Fixed, 1);
        formLayout->setWidget(2, QFormLayout::FieldRole, comboBoxMinDistance);

        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) {
            return QCoreApplication::translate("CmdDlgIntersectionPoint", text);
        };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Curve"));
        selectionBoxCurve->setToolTip(QString());
        label_2->setText(tr("Reference"));
        selectionBoxReference->setToolTip(QString());
        checkButtonMinDistance->setText(tr("Min Distance"));
    }
};

CmdDlgIntersectionPoint::CmdDlgIntersectionPoint(const HevKrUiDlgDescription* description,
                                                 HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgIntersectionPointForm)
{
    setUpContent(*m_form);

    CmdDlgIntersectionPointForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);

    find.selection(u"Curve", f.selectionBoxCurve, this);
    find.selection(u"Reference", f.selectionBoxReference, this);
    bind.check(u"MinDistance", f.checkButtonMinDistance);
    bind.combo(u"MinDistanceType", f.comboBoxMinDistance, {{0, "Curve"}, {1, "Reference"}, {2, "Mid Point"}});
    // Unlike the point dialog, this one keeps the form's size.
}

CmdDlgIntersectionPoint::~CmdDlgIntersectionPoint() { delete m_form; }
