#include "qtui/dialogs/CmdDlgSymmetry.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgSymmetry", CmdDlgSymmetry);

using namespace ZorUiQt;

// The form, laid out once: pointers to every layout and widget in the order
// of their creation. The widgets belong to their Qt parents. Its texts keep
// the form's own context "SymmetryDlg", under which they were translated
// first; the dialog's name (help topic and settings group) is the class's.
class CmdDlgSymmetryForm {
public:
    QFormLayout* formLayout;
    ZorLabel* label;
    ZorSelectionBox* surfaceSelection;
    ZorLabel* label_3;
    ZorSelectionBox* planeSelection;
    ZorLabel* label_2;
    QHBoxLayout* horizontalLayout;
    ZorComboBoxPlane* planeComboBox;
    ZorDoubleSpinBox* planeOffsetSpinBox;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("SymmetryDlg"));
        form->resize(301, 187);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        label = cmdDlgNamed(new ZorLabel(form), "label");
        formLayout->setWidget(0, QFormLayout::LabelRole, label);
        surfaceSelection = cmdDlgNamed(new ZorSelectionBox(form), "surfaceSelection");
        cmdDlgPolicy(surfaceSelection, QSizePolicy::Preferred, QSizePolicy::Preferred, 0, 1);
        formLayout->setWidget(0, QFormLayout::FieldRole, surfaceSelection);
        label_3 = cmdDlgNamed(new ZorLabel(form), "label_3");
        formLayout->setWidget(1, QFormLayout::LabelRole, label_3);
        planeSelection = cmdDlgNamed(new ZorSelectionBox(form), "planeSelection");
        formLayout->setWidget(1, QFormLayout::FieldRole, planeSelection);
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        formLayout->setWidget(2, QFormLayout::LabelRole, label_2);
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout");
        planeComboBox = cmdDlgNamed(new ZorComboBoxPlane(form), "planeComboBox");
        cmdDlgPolicy(planeComboBox, QSizePolicy::Preferred, QSizePolicy::Fixed, 1, 0);
        horizontalLayout->addWidget(planeComboBox);
        planeOffsetSpinBox = cmdDlgNamed(new ZorDoubleSpinBox(form), "planeOffsetSpinBox");
        cmdDlgPolicy(planeOffsetSpinBox, QSizePolicy::Minimum, QSizePolicy::Fixed, 2, 0);
        horizontalLayout->addWidget(planeOffsetSpinBox);
        formLayout->setLayout(2, QFormLayout::FieldRole, horizontalLayout);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("SymmetryDlg", text); };
        form->setWindowTitle(tr("Orvane Symmetry"));
        label->setText(tr("Input"));
        label_3->setText(tr("Plane"));
        label_2->setText(tr("Type"));
    }
};

CmdDlgSymmetry::CmdDlgSymmetry(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                               QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgSymmetryForm)
{
    setUpContent(*m_form);

    CmdDlgSymmetryForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    bind.spin(u"PlaneOffset", f.planeOffsetSpinBox);
    // The box brings its own items X, Y and Z (0, 1 and 2).
    bindComboBoxInt(find.value(u"PlaneType", CmdDlgKind::Int, {f.planeComboBox}), this, f.planeComboBox);
    find.selection(u"Surface", f.surfaceSelection, this);
    find.selection(u"Plane", f.planeSelection, this);
    adjustSize();
}

CmdDlgSymmetry::~CmdDlgSymmetry() { delete m_form; }
