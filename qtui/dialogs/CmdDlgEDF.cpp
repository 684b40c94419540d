#include "qtui/dialogs/CmdDlgEDF.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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

ZOR_REGISTER_UI_DIALOG("CmdDlgExportEDF", CmdDlgExportEDF);
ZOR_REGISTER_UI_DIALOG("CmdDlgImportEDF", CmdDlgImportEDF);

using namespace ZorUiQt;

namespace {

// The path edit writes every text change at once; the text the proxy puts
// in is not written back (the proxy refuses edits while it pushes).
void bindFilePathEdit(ParUiValueQtProxy* proxy, ZorFilePathEdit* edit)
{
    if (!proxy || !edit) return;
    QObject::connect(edit, &ZorFilePathEdit::valueChanged, proxy, qOverload<QString>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<QString>(&ParUiValueQtProxy::valueChanged), edit, &ZorFilePathEdit::setValue);
    proxy->connectWidgetState(edit);
    proxy->setupParameterHelp(edit);
    proxy->updateWidget();
}

// The "File" row both forms share: label, path edit and "..." button.
struct FileRow {
    ZorLabel* label_2;
    QHBoxLayout* horizontalLayout;
    ZorFilePathEdit* filePathEditFileName;
    ZorToolButton* toolButtonSelectFile;

    void setup(QWidget* form, QFormLayout* layout)
    {
        label_2 = cmdDlgNamed(new ZorLabel(form), "label_2");
        cmdDlgPolicy(label_2, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
        layout->setWidget(0, QFormLayout::LabelRole, label_2);
        horizontalLayout = cmdDlgNamed(new QHBoxLayout(), "horizontalLayout");
        filePathEditFileName = cmdDlgNamed(new ZorFilePathEdit(form), "filePathEditFileName");
        horizontalLayout->addWidget(filePathEditFileName);
        toolButtonSelectFile = cmdDlgNamed(new ZorToolButton(form), "toolButtonSelectFile");
        horizontalLayout->addWidget(toolButtonSelectFile);
        layout->setLayout(0, QFormLayout::FieldRole, horizontalLayout);
    }

    template <class Tr>
    void retranslate(const Tr& tr)
    {
        label_2->setText(tr("File"));
        setButtonText(toolButtonSelectFile, tr("..."));
    }

    void bind(CmdDlgParameterLookup& find, QWidget* dialog)
    {
        const CmdDlgBinder binder(find, dialog);
        bindFilePathEdit(binder.proxy(u"FileName", CmdDlgKind::Text, {filePathEditFileName}), filePathEditFileName);
        binder.click(u"SelectFileAction", toolButtonSelectFile);
    }
};

}  // namespace

// ---------------------------------------------------------------- export

class CmdDlgExportEDFForm {
public:
    QFormLayout* formLayout;
    FileRow file;
    QGroupBox* groupBoxInput1;
    QGridLayout* gridLayout_4;
    ZorCheckButton* checkButtonSurfaces;
    ZorLabel* labelExportedSurfaces;
    ZorCheckButton* checkButtonCurves;
    ZorLabel* labelExportedCurves;
    ZorCheckButton* checkButtonPoints;
    ZorLabel* labelExportedPoints;
    ZorCheckButton* checkButtonMeshes;
    ZorLabel* labelExportedMeshes;
    ZorCheckButton* checkButtonVisibleOnly;
    QGroupBox* groupBoxInput2;
    QGridLayout* gridLayout_5;
    ZorCheckButton* checkButtonConvertNurbs;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgExportEDF"));
        form->resize(136, 256);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        file.setup(form, formLayout);

        // Rows 1 and 2 stay empty; grid row 0 too.
        groupBoxInput1 = cmdDlgNamed(new QGroupBox(form), "groupBoxInput1");
        gridLayout_4 = cmdDlgNamed(new QGridLayout(groupBoxInput1), "gridLayout_4");
        const auto kind = [this](int row, ZorCheckButton*& check, const char* checkName, ZorLabel*& count,
                                 const char* countName, bool expanding) {
            check = cmdDlgNamed(new ZorCheckButton(groupBoxInput1), checkName);
            if (expanding) cmdDlgPolicy(check, QSizePolicy::Minimum, QSizePolicy::Expanding);
            gridLayout_4->addWidget(check, row, 0, 1, 1);
            count = cmdDlgNamed(new ZorLabel(groupBoxInput1), countName);
            gridLayout_4->addWidget(count, row, 1, 1, 1);
        };
        kind(1, checkButtonSurfaces, "checkButtonSurfaces", labelExportedSurfaces, "labelExportedSurfaces", true);
        kind(2, checkButtonCurves, "checkButtonCurves", labelExportedCurves, "labelExportedCurves", true);
        kind(3, checkButtonPoints, "checkButtonPoints", labelExportedPoints, "labelExportedPoints", true);
        cmdDlgPolicy(labelExportedPoints, QSizePolicy::Preferred, QSizePolicy::Preferred);
        kind(4, checkButtonMeshes, "checkButtonMeshes", labelExportedMeshes, "labelExportedMeshes", false);
        checkButtonVisibleOnly = cmdDlgNamed(new ZorCheckButton(groupBoxInput1), "checkButtonVisibleOnly");
        gridLayout_4->addWidget(checkButtonVisibleOnly, 5, 0, 1, 1);
        formLayout->setWidget(3, QFormLayout::SpanningRole, groupBoxInput1);

        groupBoxInput2 = cmdDlgNamed(new QGroupBox(form), "groupBoxInput2");
        gridLayout_5 = cmdDlgNamed(new QGridLayout(groupBoxInput2), "gridLayout_5");
        checkButtonConvertNurbs = cmdDlgNamed(new ZorCheckButton(groupBoxInput2), "checkButtonConvertNurbs");
        gridLayout_5->addWidget(checkButtonConvertNurbs, 0, 0, 1, 1);
        formLayout->setWidget(4, QFormLayout::SpanningRole, groupBoxInput2);

        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgExportEDF", text); };
        form->setWindowTitle(tr("Form"));
        file.retranslate(tr);
        groupBoxInput1->setTitle(tr("Objects"));
        checkButtonSurfaces->setText(tr("Surfaces"));
        checkButtonCurves->setText(tr("Curves"));
        checkButtonPoints->setText(tr("Points"));
        checkButtonMeshes->setText(tr("Meshes"));
        checkButtonVisibleOnly->setText(tr("Visible Only"));
        // Until the counts are first published.
        for (ZorLabel* count : {labelExportedSurfaces, labelExportedCurves, labelExportedPoints, labelExportedMeshes})
            count->setText(tr("0"));
        groupBoxInput2->setTitle(tr("Options"));
        checkButtonConvertNurbs->setText(tr("Convert NURBS"));
    }
};

CmdDlgExportEDF::CmdDlgExportEDF(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                 QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgExportEDFForm)
{
    setUpContent(*m_form);

    CmdDlgExportEDFForm& f = *m_form;
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    f.file.bind(find, this);
    bind.check(u"Surfaces", f.checkButtonSurfaces);
    bind.check(u"Curves", f.checkButtonCurves);
    bind.check(u"Points", f.checkButtonPoints);
    bind.check(u"Meshes", f.checkButtonMeshes);
    bind.check(u"VisibleOnly", f.checkButtonVisibleOnly);
    bind.check(u"ConvertNurbs", f.checkButtonConvertNurbs);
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

class CmdDlgImportEDFForm {
public:
    QFormLayout* formLayout;
    FileRow file;

    void setupUi(QWidget* form)
    {
        if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("CmdDlgImportEDF"));
        form->resize(131, 40);
        formLayout = cmdDlgNamed(new QFormLayout(form), "formLayout");
        file.setup(form, formLayout);
        finishCmdDlgForm(*this, form);
    }

    void retranslateUi(QWidget* form)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CmdDlgImportEDF", text); };
        form->setWindowTitle(tr("Form"));
        file.retranslate(tr);
    }
};

CmdDlgImportEDF::CmdDlgImportEDF(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                                 QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new CmdDlgImportEDFForm)
{
    setUpContent(*m_form);

    CmdDlgParameterLookup find(objectName(), description);
    m_form->file.bind(find, this);
    adjustSize();
}

CmdDlgImportEDF::~CmdDlgImportEDF() { delete m_form; }
