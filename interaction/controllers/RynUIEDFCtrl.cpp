/*
 * Lets the user choose a file for import or export, with a base class holding what both dialogs
 * share. Each derived constructor creates its group and then calls SetUp, which links the operator
 * values and adds the "SelectFileAction" value. A change of that value leads to the derived
 * SelectFile, and the chosen path goes through StoreChosenFile into "FileName". RefreshEnabled
 * then reads the name back and sets preview and OK by it.
 */
#include "interaction/controllers/RynUIEDFCtrl.h"

#include <iterator>
#include <memory>

#include "framework/HevKrParUIValue.h"
#include "framework/HevKrTranslator.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString EdfW(const char16_t* text) { return HevKrWString(text); }

const char16_t* const kImportLinked[] = {u"FileName"};
const char16_t* const kExportLinked[] = {
    u"FileName",     u"Surfaces",         u"Curves",         u"Points",         u"Meshes",         u"VisibleOnly",
    u"ConvertNurbs", u"ExportedSurfaces", u"ExportedCurves", u"ExportedPoints", u"ExportedMeshes",
};
// Kept in the command's settings file: the name and the switches, not the
// counts of the last run.
const char16_t* const kExportStored[] = {
    u"FileName", u"Surfaces", u"Curves", u"Points", u"Meshes", u"VisibleOnly", u"ConvertNurbs",
};

const RynLookedUpName kImportLookedUp[] = {
    {u"FileName", HevKrParKindWString},
    {u"SelectFileAction", HevKrParKindBool},
};
const RynLookedUpName kExportLookedUp[] = {
    {u"FileName", HevKrParKindWString},
    {u"SelectFileAction", HevKrParKindBool},
};

// sizeof counts the terminating zero as well, so one is taken off: the name has 18 characters and
// sizeof gives 19.
constexpr HevKrTypeDescriptor kImportContext =
    HevKrMakeTypeDescriptor("RynUIImportEDFCtrl", sizeof("RynUIImportEDFCtrl") - 1);
constexpr HevKrTypeDescriptor kExportContext =
    HevKrMakeTypeDescriptor("RynUIExportEDFCtrl", sizeof("RynUIExportEDFCtrl") - 1);

std::string Translated(const HevKrTypeDescriptor& context, const char* source) {
    HevKrString out;
    TranslateText(out, context, source, nullptr, -1);
    // Building a std::string from a null pointer is undefined behaviour, so a translation without
    // data becomes an empty string.
    return std::string(out.GetData() != nullptr ? out.GetData() : "");
}

}  // namespace

// ---------------------------------------------------------------- shared

void RynUIEDFCtrlBase::SetUp(HevKrParList* operatorList, const std::vector<const char16_t*>& linked,
                             const std::vector<const char16_t*>& stored) {
    // Used below without a test, so the derived constructor has to fill GroupCell before it calls
    // SetUp.
    HevKrParUI* group = Group();
    for (const char16_t* name : linked) {
        LinkParameter(operatorList, EdfW(name));
    }
    // The file button is a value of the dialog and not of the operator, so it is created here,
    // switched off, and added before the dialog parameters are initialised.
    auto select = HevKrMakeRef<HevKrParUIValue>(EdfW(u"SelectFileAction"), HevKrParKindBool, true);
    select->SetBool(false);
    AddDialogParameter(HevKrRefPtr<HevKrParBase>(select.Get()));
    InitDialogParameters(operatorList);
    for (const char16_t* name : stored) {
        // A stored name that is not in the group, or is not a dialog value, is passed over.
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(EdfW(name)).Get())) {
            value->SetDisplayHint(2);
        }
    }
    group->storeSettings = true;
}

void RynUIEDFCtrlBase::RefreshEnabled() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // The parameter is looked up first, so the text is not requested when the group lacks it. The
    // test is on length alone: "part.edf" with 8 characters enables both buttons, an empty name
    // disables them, and whether the file exists plays no part.
    const bool named = group->FindParameter(EdfW(u"FileName")) && group->GetWString(EdfW(u"FileName")).GetLength() > 0;
    group->SetPreviewEnabled(named, false);
    group->SetOkEnabled(named, true);
}

void RynUIEDFCtrlBase::OnInitEvent() { RefreshEnabled(); }

void RynUIEDFCtrlBase::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    // Negative codes end here without a refresh; the buttons get their first state from
    // OnInitEvent.
    if (group == nullptr || !changed || idOrCode < 0) {
        return;
    }
    // Keeps the group alive while SelectFile is busy with the file dialog.
    HevKrRefPtr<HevKrParUI> hold(group);
    HevKrRefPtr<HevKrParBase> parameter;
    group->FindById(idOrCode, parameter, -1);
    if (parameter) {
        HandleCommonParameter(changed, parameter.Get());
        if (parameter->GetName() == EdfW(u"SelectFileAction")) {
            SelectFile();
        }
    }
    // Has to follow SelectFile, whose new name it must see. It also runs for the other parameters,
    // so a typed name and a chosen one affect the buttons alike.
    RefreshEnabled();
}

void RynUIEDFCtrlBase::StoreChosenFile(const HevKrWString& path) {
    HevKrParUI* group = Group();
    // An empty path leaves the former name in place, so a file dialog closed without a choice does
    // not wipe it.
    if (group != nullptr && path.GetLength() > 0) {
        group->SetWString(EdfW(u"FileName"), path);
    }
}

// ---------------------------------------------------------------- import

RynUIImportEDFCtrl::RynUIImportEDFCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynUIImportEDFCmd", 17, 26, true);
    // The same list serves as linked and as stored names, since the file name is the one operator
    // value here and it is kept.
    SetUp(operatorList, GetLinkedNames(), GetLinkedNames());
}

RynUIImportEDFCtrl::~RynUIImportEDFCtrl() = default;

const std::vector<const char16_t*>& RynUIImportEDFCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kImportLinked), std::end(kImportLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUIImportEDFCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names(std::begin(kImportLookedUp), std::end(kImportLookedUp));
    return names;
}

void RynUIImportEDFCtrl::SelectFile() {
    std::unique_ptr<HevKrFileDialogInterface> dialog = CreateFileDialog(nullptr);
    // Without a file dialog the method gives up and "FileName" stays unchanged.
    if (!dialog) {
        return;
    }
    dialog->title = Translated(kImportContext, "Import");
    dialog->nameFilters = {"*.edf"};
    dialog->mode = 0;
    StoreChosenFile(dialog->ChooseFile());
}

// ---------------------------------------------------------------- export

RynUIExportEDFCtrl::RynUIExportEDFCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynUIExportEDFCmd", 17, 26, true);
    // Shorter than the linked list: the four "Exported" values are linked but get no display hint
    // in SetUp.
    static const std::vector<const char16_t*> stored(std::begin(kExportStored), std::end(kExportStored));
    SetUp(operatorList, GetLinkedNames(), stored);
}

RynUIExportEDFCtrl::~RynUIExportEDFCtrl() = default;

const std::vector<const char16_t*>& RynUIExportEDFCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kExportLinked), std::end(kExportLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUIExportEDFCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names(std::begin(kExportLookedUp), std::end(kExportLookedUp));
    return names;
}

void RynUIExportEDFCtrl::SelectFile() {
    std::unique_ptr<HevKrFileDialogInterface> dialog = CreateFileDialog(nullptr);
    if (!dialog) {
        return;
    }
    dialog->title = Translated(kExportContext, "Export Options");
    // Export gives a default ending where import gives a name filter, and it uses mode 1 where
    // import uses mode 0.
    dialog->defaultSuffix = "edf";
    dialog->mode = 1;
    dialog->nameFilters.clear();
    StoreChosenFile(dialog->ChooseFile());
}
