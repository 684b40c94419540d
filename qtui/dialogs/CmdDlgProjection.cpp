#include "qtui/dialogs/CmdDlgProjection.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgProjection", CmdDlgProjection);

using namespace ZorUiQt;

// The form, laid out once; the widgets belong to their Qt parents. The
// tolerance's field is made before its check button, so keyboard focus
// reaches the field first.
class CmdDlgProjectionForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorSelectionBox* selectionBoxCurve;
    ZorLabel* label_2;
    ZorSelectionBox* selectionBoxSurface;
    ZorLabel* label_3;
    ZorSelectionBox* selectionBoxDirection;
    ZorDoubleSpinBox* doubleSpinBoxTolerance;
    ZorCheckButton* checkButtonTolerance;
    ZorCheckButton* checkButtonExtrapolate;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgProjection"));
        form->resize(205, 172);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        selectionBoxCurve = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxCurve");
        cmdDlgPolicy(selectionBoxCurve, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        formLayout->setWidget(0, QFormLayout::FieldRole, selectionBoxCurve);
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_2);
        selectionBoxSurface = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxSurface");
        cmdDlgPolicy(selectionBoxSurface, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        formLayout->setWidget(1, QFormLayout::FieldRole, selectionBoxSurface);
        label_3 = cmdDlgNamed(new ZorLabel(form), "label_3");
        formLayout->setWidget(2, QFormLayout::LabelRole, label_3);
        selectionBoxDirection = cmdDlgNamed(new ZorSelectionBox(form), "selectionBoxDirection");
        formLayout->setWidget(2, QFormLayout::FieldRole, selectionBoxDirection);
        doubleSpinBoxTolerance = cmdDlgNamed(new ZorDoubleSpinBox(form), "doubleSpinBoxTolerance");
        doubleSpinBoxTolerance->setDecimals(4);
        formLayout->setWidget(3, QFormLayout::FieldRole, doubleSpinBoxTolerance);
        checkButtonTolerance = cmdDlgNamed(new ZorCheckButton(form), "checkButtonTolerance");
        cmdDlgPolicy(checkButtonTolerance, QSizePolicy::Minimum, QSizePolicy::Expanding);
        formLayout->setWidget(3, QFormLayout::LabelRole, checkButtonTolerance);
        checkButtonExtrapolate = cmdDlgNamed(new ZorCheckButton(form), "checkButtonExtrapolate");
        formLayout->setWidget(4, QFormLayout::LabelRole, checkButtonExtrapolate);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgProjection", text); };
        form->setWindowTitle(tr("Form"));
        label->setText(tr("Curve"));
        label_2->setText(tr("Surface"));
        label_3->setText(tr("Direction"));
        checkButtonTolerance->setText(tr("Tolerance"));
        checkButtonExtrapolate->setText(tr("Extrapolate"));
    }
};

CmdDlgProjection::CmdDlgProjection(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                   QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgProjectionForm)
{
    setUpContent(*m_form);

    CmdDlgProjectionForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    find.selection(u"InputCurve", f.selectionBoxCurve, this);
    find.selection(u"Support", f.selectionBoxSurface, this);
    bind.check(u"UseTolerance", f.checkButtonTolerance);
    bind.spin(u"ApproxTolerance", f.doubleSpinBoxTolerance);
    bind.check(u"UseExtrapolation", f.checkButtonExtrapolate);
    // A curve may be projected along the normals of its surfaces.
    find.direction(u"Direction", f.selectionBoxDirection, this, true);
}

CmdDlgProjection::~CmdDlgProjection() { delete m_form; }
