/*
 * Runs the material editor dialog: it links the operator's parameters into a group, prepares two
 * surface picks and turns each parameter change into a call on the operator. Assigning and
 * replacing take two steps: the action value starts a pick, and the change of the pick input later
 * applies the material. Adding and deleting act at once and then refill the table. The refresh
 * methods copy names and current row from the operator back into the dialog, and the enabled
 * states of the actions follow from that row. A nested service builds the preview for the file
 * dialog.
 */
#include "interaction/controllers/RynUIMaterialEditorCtrl.h"

#include <iterator>
#include <string>

#include "features/other/RynMaterialEditorOperator.h"
#include "framework/HevKrMaterialFileReader.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrTranslator.h"
#include "interaction/commands/HevKrViewController.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

const char16_t* const kMaterialLinkedNames[] = {
    u"MaterialTableModification", u"MaterialNameList", u"MaterialIconList", u"ExplicitObject",
    u"WorkingObject",             u"AssignMaterial",   u"ReplaceMaterial",  u"SelectMaterialReference",
    u"SelectMaterialReplaceReference", u"AddExtMaterial", u"DeleteMaterial",
};

// The same names as in the linked list above, each with the kind of value expected under it.
const RynLookedUpName kMaterialLookedUpNames[] = {
    {u"MaterialTableModification", HevKrParKindBool},
    {u"MaterialNameList", HevKrParKindWStrings},
    {u"MaterialIconList", HevKrParKindIconList},
    {u"ExplicitObject", HevKrParKindInt},
    {u"WorkingObject", HevKrParKindInt},
    {u"AddExtMaterial", HevKrParKindBool},
    {u"AssignMaterial", HevKrParKindBool},
    {u"ReplaceMaterial", HevKrParKindBool},
    {u"DeleteMaterial", HevKrParKindBool},
    {u"SelectMaterialReference", HevKrParKindFeatureInput},
    {u"SelectMaterialReplaceReference", HevKrParKindFeatureInput},
};

// The terminating zero is not counted: sizeof gives 24 for this name, so the length passed is 23.
constexpr HevKrTypeDescriptor kMaterialContext =
    HevKrMakeTypeDescriptor("RynUIMaterialEditorCtrl", sizeof("RynUIMaterialEditorCtrl") - 1);

HevKrWString MatCtrlW(const char16_t* text) { return HevKrWString(text); }

std::string MatCtrlTranslated(const char* source) {
    HevKrString out;
    TranslateText(out, kMaterialContext, source, nullptr, -1);
    // A null data pointer must not reach the std::string constructor, so it becomes an empty text.
    return std::string(out.GetData() != nullptr ? out.GetData() : "");
}

// The text as HTML character data: a name read from a file must not bring
// its own markup into the preview.
std::u16string MatCtrlEscapedHtml(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    // One pass over the source characters: the ampersand that a replacement brings in is never
    // read again and so is not escaped twice.
    for (char16_t c : text) {
        switch (c) {
            case u'&': out += u"&amp;"; break;
            case u'<': out += u"&lt;"; break;
            case u'>': out += u"&gt;"; break;
            case u'"': out += u"&quot;"; break;
            case u'\'': out += u"&#39;"; break;
            default: out += c; break;
        }
    }
    return out;
}

// Widens byte by byte, which is right only for ASCII. It is used for formatted numbers; names come
// as UTF-16 and must not pass through here.
std::u16string MatCtrlAscii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The value goes into the row as it is, so text from outside has to be escaped by the caller
// first.
std::u16string MatCtrlRow(const char16_t* label, const std::u16string& value) {
    return std::u16string(u"<tr><td>") + label + u"</td><td>" + value + u"</td></tr>";
}

}  // namespace

const std::vector<const char16_t*>& RynUIMaterialEditorCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kMaterialLinkedNames), std::end(kMaterialLinkedNames));
    return names;
}

const std::vector<RynLookedUpName>& RynUIMaterialEditorCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names(std::begin(kMaterialLookedUpNames),
                                                    std::end(kMaterialLookedUpNames));
    return names;
}

RynUIMaterialEditorCtrl::RynUIMaterialEditorCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynMaterialEditor", 17, 26, true);
    HevKrParUI* group = Group();
    // Linking comes before every lookup below: Attach, HoldAction and the two lambdas search the
    // group and would find nothing in an empty one.
    for (const char16_t* name : kMaterialLinkedNames) {
        LinkParameter(operatorList, MatCtrlW(name));
    }
    const auto value = [group](const char16_t* name) {
        HevKrRefPtr<HevKrParUIValue> found;
        group->FindUIValue(MatCtrlW(name), found);
        return found;
    };
    const auto selection = [group](const char16_t* name) {
        return HevKrRefPtr<HevKrParUISelInfo>(dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(MatCtrlW(name)).Get()));
    };
    m_list.Attach(group);
    m_icons = value(u"MaterialIconList");
    for (const char16_t* action : {u"AddExtMaterial", u"AssignMaterial", u"ReplaceMaterial", u"DeleteMaterial"}) {
        m_list.HoldAction(group, action);
    }
    m_assignInput = selection(u"SelectMaterialReference");
    m_replaceInput = selection(u"SelectMaterialReplaceReference");

    struct Pick {
        HevKrParUISelInfo* input;
        const char16_t* prompt;
        int maximum;
    };
    // The maximum is 1 for the replacement, whose handler acts only on exactly one picked access,
    // and 0 for the assignment, whose handler checks no count.
    const Pick picks[] = {
        {m_assignInput.Get(), u"SelectMaterialReference", 0},
        {m_replaceInput.Get(), u"SelectMaterialReplaceReference", 1},
    };
    for (const Pick& pick : picks) {
        // An input that was not linked is left out; StartPick and the change handler test for null
        // as well, so the rest of the dialog still works.
        if (pick.input == nullptr) {
            continue;
        }
        pick.input->SetPrompt(MatCtrlW(pick.prompt));
        pick.input->SetSelectionMode(1, pick.maximum, false, 0, false, false);
        pick.input->SetAllowedType(HevKrSelectSurface);
        pick.input->AddAllowedType(HevKrSelectMesh);
        pick.input->SetItemMarkingOff(true);
        pick.input->SetSelectionFlag(false);
        pick.input->SetShortcutFlag(true);
        // The input gets its request before it registers with it.
        pick.input->SetSelectionRequest(GetSelectionRequest());
        pick.input->RegisterWithRequest();
    }
    InitDialogParameters(operatorList);
    group->storeSettings = true;
}

RynUIMaterialEditorCtrl::~RynUIMaterialEditorCtrl() {
    m_list.Release();
    m_icons.Reset();
    m_assignInput.Reset();
    m_replaceInput.Reset();
}

RynMaterialEditorOperator* RynUIMaterialEditorCtrl::Operator() const {
    HevKrBuildOperator* op = GetBuildOperator();
    // The class is checked before the static_cast, so an operator of another class gives null and
    // the callers then do nothing.
    return op != nullptr && HevKrIsA<RynMaterialEditorOperator>(op) ? static_cast<RynMaterialEditorOperator*>(op)
                                                                      : nullptr;
}

void RynUIMaterialEditorCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // Keeps the group alive until the handler returns, even if a call below releases the
    // controller's own reference.
    HevKrRefPtr<HevKrParUI> hold(group);
    // This code stands for no parameter: the whole table is refilled, a running selection is ended
    // and OK is enabled.
    if (idOrCode == -1) {
        RefreshMaterials();
        if (GetSelectionRequest() != nullptr) {
            GetSelectionRequest()->EndSelection();
        }
        group->SetOkEnabled(true, false);
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = RynUIManagerListSupport::FindChangedParameter(group, changed, idOrCode);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    const HevKrWString name = parameter->GetName();
    const auto is = [&name](const char16_t* other) { return name == MatCtrlW(other); };
    RynMaterialEditorOperator* op = Operator();
    HevKrRefPtr<HevKrBuildOperator> heldOp(op);
    if (is(u"ExplicitObject")) {
        if (op != nullptr && m_list.ExplicitValue() != nullptr) {
            // A row of -1 is passed on too, so clearing the selection in the table also reaches
            // the operator.
            op->SetCurrentMaterial(m_list.GetExplicitRow());
        }
        UpdateActionStates();
    } else if (is(u"AddExtMaterial")) {
        addExtMaterial();
    } else if (is(u"AssignMaterial")) {
        // Only the pick starts here. The material is assigned when the input reports its change as
        // "SelectMaterialReference"; replacing works the same way.
        StartPick(m_assignInput.Get());
    } else if (is(u"ReplaceMaterial")) {
        StartPick(m_replaceInput.Get());
    } else if (is(u"SelectMaterialReference")) {
        if (op == nullptr || !m_assignInput) {
            return;
        }
        PrepareMaterialChange();
        op->AssignToSelection();
        // Emptying the input makes the next request possible: StartPick does nothing while an
        // access is still held.
        m_assignInput->RemoveAllBRepAccesses();
    } else if (is(u"SelectMaterialReplaceReference")) {
        // Any count but one is ignored, including 0, the state the input is in after the clearing
        // below.
        if (op == nullptr || !m_replaceInput || m_replaceInput->GetBRepAccessCount() != 1) {
            return;
        }
        PrepareMaterialChange();
        op->ReplaceBySelection();
        m_replaceInput->RemoveAllBRepAccesses();
    } else if (is(u"DeleteMaterial")) {
        if (op == nullptr) {
            return;
        }
        op->DeleteCurrentMaterial();
        // The deletion changes the list, so names, current row and action states are all read
        // again.
        RefreshMaterials();
    } else if (is(u"MaterialNameList")) {
        // The table edits names in place, but a material is not renamed
        // here: the document's names are put back at once, so that no row
        // shows a name no material has.
        RefreshMaterialNames(true);
    }
}

void RynUIMaterialEditorCtrl::StartPick(HevKrParUISelInfo* input) {
    if (input != nullptr && input->GetBRepAccessCount() == 0) {
        input->RequestSelection(true);
    }
}

void RynUIMaterialEditorCtrl::PrepareMaterialChange() {
    if (GetSelectionRequest() != nullptr) {
        GetSelectionRequest()->EndSelection();
    }
    HevKrViewController::GetInstance().ShowIndividualMaterials();
}

void RynUIMaterialEditorCtrl::RefreshMaterials() {
    RynMaterialEditorOperator* op = Operator();
    if (op == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrBuildOperator> held(op);
    // Read before the names are reloaded. This index, once checked, replaces the row that
    // RefreshMaterialNames has written.
    const int current = op->GetCurrentMaterialIndex();
    RefreshMaterialNames(true);
    if (HevKrParUIValue* explicitRow = m_list.ExplicitValue()) {
        // Without a document the manager still names its last current
        // entry, but the list is empty: no row is selected then.
        const HevKrParUIValue* names = m_list.NameListValue();
        const int rows = names != nullptr ? static_cast<int>(names->GetWStrings().size()) : 0;
        // With 3 names, index 2 is kept; with 2 names or none it becomes -1.
        explicitRow->SetInt(RynUIManagerListSupport::IsRowOf(current, rows) ? current : -1);
        explicitRow->PublishAttributeChanges();
    }
    // Has to follow the final row, since the enabled states are computed from it.
    UpdateActionStates();
}

void RynUIMaterialEditorCtrl::RefreshMaterialNames(bool reload) {
    RynMaterialEditorOperator* op = Operator();
    if (op == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrBuildOperator> held(op);
    std::vector<HevKrWString> names;
    op->GetMaterialNames(names, reload);
    m_list.WriteNames(names, RynUIManagerListSupport::NamesWrite::Forced);
    m_list.SetExplicitRow(names.empty() ? -1 : op->GetCurrentMaterialIndex());
    // The toggle comes last because the dialog reloads its table on it; names and row must already
    // be in place, or it would show the old ones.
    m_list.FlipModification();
}

void RynUIMaterialEditorCtrl::UpdateActionStates() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    // Row 0 counts as a selection. "AddExtMaterial" is left out of the states below because adding
    // a file needs no row.
    const bool hasRow = m_list.GetExplicitRow() >= 0;
    m_list.SetActionsEnabled(group, {{u"AssignMaterial", hasRow}, {u"ReplaceMaterial", hasRow}, {u"DeleteMaterial", hasRow}});
}

void RynUIMaterialEditorCtrl::addExtMaterial() {
    RynMaterialEditorOperator* op = Operator();
    if (op == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrBuildOperator> held(op);
    std::unique_ptr<HevKrFileDialogInterface> dialog = CreateFileDialog(nullptr);
    if (!dialog) {
        return;
    }
    // The dialog takes ownership of the service, which therefore lives until the dialog is reset
    // below.
    dialog->previewService.reset(new IconService());
    op->GetMaterialFolder(dialog->startFolder);
    dialog->showPreview = true;
    dialog->previewIcons = true;
    dialog->nameFilters = {"Rhino Material Files (*.rmtl)"};
    dialog->title = MatCtrlTranslated("Open material file");
    op->GetSearchFolders(dialog->sidebarFolders);
    dialog->mode = 0;
    const HevKrWString path = dialog->ChooseFile();
    // The dialog and its preview service are gone before the material is added; the path is a
    // separate string and survives them.
    dialog.reset();
    // An empty path means no file was chosen: nothing is added and the table stays as it is.
    if (path.GetLength() > 0) {
        op->AddExternalMaterial(path);
        RefreshMaterials();
    }
}

void RynUIMaterialEditorCtrl::IconService::GetPreview(const HevKrWString& path, HevKrFilePreview& preview) {
    // Cleared first, so that a file of another kind leaves an empty preview and not the one shown
    // before.
    preview = HevKrFilePreview();
    const std::u16string wide = path.ToStdWString();
    const std::u16string suffix = u".rmtl";
    // The size test keeps the subtraction from wrapping below zero. For "oak.rmtl", 8 characters
    // long, the comparison starts at 3. Case matters: a name ending in ".RMTL" gets no preview.
    if (wide.size() <= 4 || wide.size() < suffix.size() ||
        wide.compare(wide.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return;
    }
    // The path goes to the reader as UTF-8, as every file path of the
    // system does, so that a name with letters beyond ASCII opens its file.
    const std::string utf8 = ToUtf8StdString(path);
    HevKrMaterialFileReader reader(utf8.c_str());
    std::u16string name;
    double transparency = 0.0;
    double reflectivity = 0.0;
    double shine = 0.0;
    // If the reader is not valid the defaults stay, and the table shows an empty name and three
    // times 0.000000.
    if (reader.IsValid()) {
        name = reader.GetName().ToStdWString();
        reader.GetFactors(transparency, reflectivity, shine);
        const HevKrString& thumbnail = reader.GetThumbnail();
        const auto* bytes = reinterpret_cast<const unsigned char*>(thumbnail.GetData());
        if (bytes != nullptr && thumbnail.GetLength() > 0) {
            // The bytes are copied, since the reader that provides the thumbnail ends with this
            // method while the preview goes back to the caller.
            preview.image.assign(bytes, bytes + thumbnail.GetLength());
        }
    }
    std::u16string html = u"<table>";
    html += MatCtrlRow(u"Name", MatCtrlEscapedHtml(name));
    // The factors are formatted with six decimals, 0.25 as 0.250000, and hold nothing that needs
    // escaping, unlike the name above.
    html += MatCtrlRow(u"Transparency", MatCtrlAscii(HevKrFormatC("%f", transparency)));
    html += MatCtrlRow(u"Reflectivity", MatCtrlAscii(HevKrFormatC("%f", reflectivity)));
    html += MatCtrlRow(u"Shine       ", MatCtrlAscii(HevKrFormatC("%f", shine)));
    html += u"</table>";
    preview.text = HevKrWString(html.c_str(), static_cast<int>(html.size()));
}
