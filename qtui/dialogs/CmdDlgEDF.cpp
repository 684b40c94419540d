/*
 * Binds an export and an import form that share one row for the file name. Both constructors call
 * the same template for that row; the export dialog then adds its switches and four read-outs. A
 * typed path travels from the edit through a proxy into the parameter, and a path set elsewhere
 * comes back by the proxy's signal.
 */
#include "qtui/dialogs/CmdDlgEDF.h"

#include <QWidget>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

#include "ui_CmdDlgExportEDF.h"
#include "ui_CmdDlgImportEDF.h"
ZOR_REGISTER_UI_DIALOG("CmdDlgExportEDF", CmdDlgExportEDF);
ZOR_REGISTER_UI_DIALOG("CmdDlgImportEDF", CmdDlgImportEDF);

using namespace ZorUiQt;

namespace {

// The path edit writes every text change at once; the text the proxy puts
// in is not written back (the proxy refuses edits while it pushes).
void bindFilePathEdit(ParUiValueQtProxy* proxy, ZorFilePathEdit* edit)
{
    // With a null proxy or edit nothing is connected, and the function returns without a message.
    if (!proxy || !edit) return;
    // setValue and valueChanged are overloaded in the proxy, so qOverload picks the text versions.
    // This and the next connection form a ring between edit and proxy.
    QObject::connect(edit, &ZorFilePathEdit::valueChanged, proxy, qOverload<QString>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<QString>(&ParUiValueQtProxy::valueChanged), edit, &ZorFilePathEdit::setValue);
    proxy->connectWidgetState(edit);
    proxy->setupParameterHelp(edit);
    // Must follow the connections: a signal emitted before they exist would not reach the edit,
    // and the field would not show the current path.
    proxy->updateWidget();
}

// The "File" row both forms hold: the path edit and its "..." button.
template <class Form>
void bindFileRow(Form& f, CmdDlgParameterLookup& find, QWidget* dialog)
{
    // The binder is local to this call, but the dialog is passed on as owner, so the bindings do
    // not depend on the binder's lifetime.
    const CmdDlgBinder binder(find, dialog);
    bindFilePathEdit(binder.proxy(u"FileName", CmdDlgKind::Text, {f.filePathEditFileName}), f.filePathEditFileName);
    binder.click(u"SelectFileAction", f.toolButtonSelectFile);
}

}  // namespace

// ---------------------------------------------------------------- export

CmdDlgExportEDF::CmdDlgExportEDF(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                 QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgExportEDF)
{
    setUpContent(*m_form);

    Ui::CmdDlgExportEDF& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    bindFileRow(f, find, this);
    bind.check(u"Surfaces", f.checkButtonSurfaces);
    bind.check(u"Curves", f.checkButtonCurves);
    bind.check(u"Points", f.checkButtonPoints);
    bind.check(u"Meshes", f.checkButtonMeshes);
    bind.check(u"VisibleOnly", f.checkButtonVisibleOnly);
    bind.check(u"ConvertNurbs", f.checkButtonConvertNurbs);
    // Captures the binder by reference, which is fine because it is called only within this
    // constructor. Each count is bound as text to a label, so the user cannot edit it.
    const auto count = [&bind](const char16_t* name, ZorLabel* label) {
        bindTextLabel(bind.proxy(name, CmdDlgKind::Text, {label}), label);
    };
    count(u"ExportedSurfaces", f.labelExportedSurfaces);
    count(u"ExportedCurves", f.labelExportedCurves);
    count(u"ExportedPoints", f.labelExportedPoints);
    count(u"ExportedMeshes", f.labelExportedMeshes);
    adjustSize();
}

CmdDlgExportEDF::~CmdDlgExportEDF() { delete m_form; }

// ---------------------------------------------------------------- import

CmdDlgImportEDF::CmdDlgImportEDF(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                 QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgImportEDF)
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    // The file row is the whole content of this dialog. The template needs only the members
    // filePathEditFileName and toolButtonSelectFile, which both forms have.
    bindFileRow(*m_form, find, this);
    adjustSize();
}

CmdDlgImportEDF::~CmdDlgImportEDF() { delete m_form; }
