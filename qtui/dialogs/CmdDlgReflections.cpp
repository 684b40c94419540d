/*
 * Binds the reflection-line form to its parameters, sharing part of the work with
 * CmdDlgAnalysisLineForm. That helper binds the input, the tail with the tolerance box, and looks
 * after the label column, while the constructor itself binds the light plane, the eye position,
 * the number and the distance. The form must be set up before the helper is made from it.
 */
#include "qtui/dialogs/CmdDlgReflections.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgAnalysisLineForm.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgReflections.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgReflections", CmdDlgReflections);

using namespace ZorUiQt;

CmdDlgReflections::CmdDlgReflections(const HevKrUiDlgDescription* description,
                                     HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgReflections)
{
    setUpContent(*m_form);

    Ui::CmdDlgReflections& f = *m_form;
    const CmdDlgAnalysisLineForm line = CmdDlgAnalysisLineForm::of(f);
    // The entries go in before the box is bound to "PlaneType", so the binding starts on a filled
    // list. The values run from 0 for "Front" to 3 for "Plane".
    addCmdDlgComboItems(*metaObject(), f.comboBoxLightPlane, {{0, "Front"}, {1, "Side"}, {2, "Top"}, {3, "Plane"}});

    CmdDlgParameterLookup find(objectName(), description);
    // The lookup disables the box if the parameter is absent or not a double. The proxy is a child
    // of the dialog and so outlives this constructor.
    const auto spin = [this, &find](const char16_t* name, ZorDoubleSpinBox* box) {
        bindDoubleSpinBox(new ParUiValueQtProxy(find.value(name, CmdDlgKind::Double, {box}), this), box);
    };
    line.bindInput(find, this);
    bindComboBoxInt(find.value(u"PlaneType", CmdDlgKind::Int, {f.comboBoxLightPlane}), this, f.comboBoxLightPlane);
    spin(u"EyeX", f.doubleSpinBoxEyeX);
    spin(u"EyeY", f.doubleSpinBoxEyeY);
    spin(u"EyeZ", f.doubleSpinBoxEyeZ);
    bindSpinBox(new ParUiValueQtProxy(find.value(u"Number", CmdDlgKind::Int, {f.spinBoxNumber}), this),
                f.spinBoxNumber);
    spin(u"Distance", f.doubleSpinBoxDistance);
    line.bindTail(find, this, f.doubleSpinBoxTolerance);
    line.keepLabelColumn(this);
    resize(sizeHint());
}

CmdDlgReflections::~CmdDlgReflections() { delete m_form; }
